/* Test-only, never shipped: preloaded into the program (LD_PRELOAD) so that
 * the C run-time generator answers 0 to every draw. The bag then deals the
 * bricks in type order 0..6 and an end-to-end script can plan its moves. */
__attribute__((visibility("default"))) int rand(void) { return 0; }

__attribute__((visibility("default"))) void srand(unsigned int seed) { (void)seed; }
