# Configure check results (scripts/web.sh), for this package version and emscripten.
