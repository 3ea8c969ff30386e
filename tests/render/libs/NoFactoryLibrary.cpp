// A library that exports something, but not the factory.
extern "C" __attribute__((visibility("default"))) int CreateRendererMissing() { return 1; }
