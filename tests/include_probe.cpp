// Compiled alone by the ProgramIncludes tests, with the include path of the program's own code: the layer's
// public headers must be found there, and its internals must not.
#include PROBE_HEADER
