// The source of the test programs' precompiled header (tests/CMakeLists.txt):
// the header is built with this object's flags, and nothing else is in it.
