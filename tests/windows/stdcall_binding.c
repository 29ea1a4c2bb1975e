/* A 32-bit application that binds to dravik.dll by the decorated stdcall names, as older
 * callers do (GetProcAddress on "_OnError@4" and so on), and calls each one through its own
 * stack-pointer check: a stdcall function takes its arguments off the stack itself, so the
 * stack pointer after the call must be where it was before the arguments were pushed. A
 * function built with another calling convention leaves them there. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#if !defined(_WIN32) || defined(_WIN64) || !defined(__i386__)
#error "this check is for 32-bit x86 Windows, where stdcall differs from cdecl"
#endif

static void __stdcall on_error(const char* text) { (void)text; }
static void __stdcall on_notification(unsigned short id, const char* hex_data) {
  (void)id;
  (void)hex_data;
}

/* Calls function with count arguments (args[0] first, as C passes them); returns what it
 * returned in eax. *left_behind is how many bytes of arguments the call left on the stack. */
static DWORD call_and_measure(FARPROC function, DWORD count, const DWORD* args, DWORD* left_behind) {
  DWORD before, after;
  DWORD result = count;
  const DWORD* cursor = args;
  __asm__ volatile(
      "movl %%esp, %[before]\n\t"
      "movl %[result], %%ecx\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl -4(%[cursor],%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%[function]\n\t"
      "movl %%esp, %[after]\n\t"
      "movl %[before], %%esp\n\t"
      : [before] "=&S"(before), [after] "=&D"(after), [result] "+a"(result), [cursor] "+d"(cursor)
      : [function] "b"(function)
      : "ecx", "memory", "cc");
  *left_behind = before - after;
  return result;
}

int main(void) {
  static char buffer[1024];
  static int length;
  const DWORD buffer_args[2] = {(DWORD)buffer, (DWORD)&length};
  const DWORD no_handle[1] = {0};
  const DWORD error_callback[1] = {(DWORD)on_error};
  const DWORD notification_callback[2] = {0, (DWORD)on_notification};
  /* Every decorated name of tests/windows/dravik_dll_exports.txt, and the plain name that
   * GetTransactionProgress also has. */
  const struct {
    const char* name;
    DWORD count;
    const DWORD* args;
  } exports[] = {
      {"_DravusGetDeviceList@0", 0, NULL},
      {"_OnError@4", 1, error_callback},
      {"_OnNotifcationDataEx@8", 2, notification_callback},
      {"_ClearCardDataEx@4", 1, no_handle},
      {"_GetTransactionProgress@4", 1, no_handle},
      {"GetTransactionProgress", 1, no_handle},
      {"_DravusGetMaskedTracks@8", 2, buffer_args},
      {"_DravusGetTrack1@8", 2, buffer_args},
      {"_DravusGetTrack2@8", 2, buffer_args},
      {"_DravusGetTrack3@8", 2, buffer_args},
      {"_DravusGetTrack1Masked@8", 2, buffer_args},
      {"_DravusGetTrack2Masked@8", 2, buffer_args},
      {"_DravusGetTrack3Masked@8", 2, buffer_args},
      {"_DravusGetFluxel@8", 2, buffer_args},
      {"_DravusGetFluxelStatus@8", 2, buffer_args},
      {"_DravusGetDeviceSerial@8", 2, buffer_args},
      {"_DravusGetSessionID@8", 2, buffer_args},
      {"_DravusGetKSN@8", 2, buffer_args},
  };
  HMODULE library = LoadLibraryExW(L"dravik.dll", NULL,
                                  LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  size_t i;
  int failures = 0;
  if (library == NULL) {
    fprintf(stderr, "cannot load dravik.dll from the program's folder (error %lu)\n", GetLastError());
    return 1;
  }
  for (i = 0; i < sizeof exports / sizeof exports[0]; ++i) {
    FARPROC function = GetProcAddress(library, exports[i].name);
    DWORD left_behind;
    DWORD result;
    if (function == NULL) {
      fprintf(stderr, "dravik.dll does not export %s\n", exports[i].name);
      ++failures;
      continue;
    }
    length = (int)sizeof buffer;
    result = call_and_measure(function, exports[i].count, exports[i].args, &left_behind);
    if (left_behind != 0) {
      fprintf(stderr, "%s left %lu bytes of its arguments on the stack: it is not stdcall\n", exports[i].name,
              left_behind);
      ++failures;
    }
    if (i == 0 && strncmp((const char*)result, "HID://", 6) != 0) {
      fprintf(stderr, "%s named no simulated reader (is DRAVIK_SIMULATOR set?)\n", exports[i].name);
      ++failures;
    }
  }
  FreeLibrary(library);
  if (failures == 0) {
    printf("%u decorated exports bind and clean up their arguments\n", (unsigned)i);
  }
  return failures == 0 ? 0 : 1;
}
