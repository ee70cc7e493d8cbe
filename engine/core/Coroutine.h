#pragma once
// std::coroutine_handle and the standard awaitables. The libc++ of the
// WebAssembly toolchain (before release 15) ships them only as
// std::experimental; the compiler finds them in std through these names.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
