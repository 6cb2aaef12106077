// Linked only into the sanitizer build's programs that open a window. The
// leak checker reports at exit, after the graphics driver and the libraries
// it brought were unloaded, so it could neither name nor suppress what they
// keep (their globals are gone, so it counts as lost). With dlclose doing
// nothing every library stays mapped to the end: what a system library
// still holds is reachable from its globals, and a report names the library.
extern "C" int dlclose(void*) { return 0; }
