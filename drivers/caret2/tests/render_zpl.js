// Renders a ZPL file to a PNG with zpl-renderer-js (installed in tools/ by
// scripts/setup): node render_zpl.js <tools dir> <in.zpl> <out.png> <width mm> <height mm> <dots per mm>
const path = require("node:path");
const fs = require("node:fs");
const [tools, input, output, widthMm, heightMm, dpmm] = process.argv.slice(2);
const modulePath = require.resolve("zpl-renderer-js", { paths: [path.resolve(tools)] });
require(modulePath)
  .ready.then(async ({ api }) => {
    const zpl = fs.readFileSync(input, "latin1");
    const png = await api.zplToBase64Async(zpl, Number(widthMm), Number(heightMm), Number(dpmm));
    fs.writeFileSync(output, Buffer.from(png, "base64"));
    process.exit(0);
  })
  .catch((e) => {
    console.error(String(e));
    process.exit(1);
  });
