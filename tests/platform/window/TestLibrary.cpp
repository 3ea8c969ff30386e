// Loaded at run time by the library-loading tests.
extern "C" __attribute__((visibility("default"))) int QMTestAnswer() { return 42; }
