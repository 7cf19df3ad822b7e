#pragma once
// VEXA_PRINTF(format_index, first_argument): declares a function that takes a C99 printf
// format, so the compiler checks its callers. mingw's plain "printf" check is the Microsoft
// one (no %zu, %lld as %I64d); the Windows build uses the C99 family throughout.
#ifdef __MINGW32__
#define VEXA_PRINTF(format_index, first_argument) __attribute__((format(gnu_printf, format_index, first_argument)))
#else
#define VEXA_PRINTF(format_index, first_argument) __attribute__((format(printf, format_index, first_argument)))
#endif
