// Under LeakSanitizer, caches of the libraries under the toolkit that live to the end of the
// process are not leaks of ours: fontconfig (behind pango) never frees the fonts it matched,
// and cairo-xlib keeps a block per display from the first image it sends to the server. The
// libraries have no frame pointers, so only the slow unwinder sees the frame of ours that
// names the second. The sanitizer's own start of a thread (libraries under the toolkit start some)
// asks glibc's pthread_getattr_np, whose buffer the sanitizer never frees. Asking a display
// without RandR for the extension leaves libXext's record of that display, which it frees only
// for extensions the display has.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:ui::X11Window::Present\n"
         "leak:pthread_getattr_np\n"
         "leak:XRRQueryExtension\n";
}

extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
