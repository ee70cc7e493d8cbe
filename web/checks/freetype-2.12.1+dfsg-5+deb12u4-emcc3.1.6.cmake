# Configure check results (scripts/web.sh), for this package version and emscripten.
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
