// Leak checking is off for this test binary only: SDL's D-Bus connection and Mesa's drivers
// keep allocations past exit (some in modules already unloaded, which no suppression can
// name). Address and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
