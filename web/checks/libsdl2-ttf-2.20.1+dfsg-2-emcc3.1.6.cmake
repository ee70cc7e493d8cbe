# Configure check results (scripts/web.sh), for this package version and emscripten.
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
