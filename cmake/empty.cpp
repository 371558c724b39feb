// Keeps a module library valid before its first source exists.
