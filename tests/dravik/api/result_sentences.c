/* A C99 program that knows the library only through its installed header: it checks the
 * version macros at compile time and prints the sentence of every result code. It fails
 * when a code has no sentence, when two codes share one, or when a status byte's sentence
 * does not name the byte. */
#include <dravik.h>
#include <stdio.h>
#include <string.h>

#if !defined(DRAVIK_VERSION_MAJOR) || !defined(DRAVIK_VERSION_MINOR) || !defined(DRAVIK_VERSION_PATCH)
#error "dravik.h gives no version"
#endif
#if !DRAVIK_VERSION_AT_LEAST(8, 0, 0) || DRAVIK_VERSION_AT_LEAST(DRAVIK_VERSION_MAJOR, DRAVIK_VERSION_MINOR, DRAVIK_VERSION_PATCH + 1)
#error "DRAVIK_VERSION_AT_LEAST does not compare with the header's version"
#endif

static const int library_codes[] = {DRAVIK_OK,           DRAVIK_NO_DATA, DRAVIK_BAD_ARGUMENT,   DRAVIK_NO_DEVICE,
                                    DRAVIK_MALFORMED_COMMAND, DRAVIK_BUSY, DRAVIK_PROTOCOL_ERROR, DRAVIK_TRANSFER_FAILED};
static const int library_values[] = {0, 1, 3, 5, 6, 15, 17, 255};

int main(void) {
  enum { kCodes = sizeof library_codes / sizeof library_codes[0] };
  const char* seen[kCodes];
  char version[32];
  int i, j, failures = 0;

  sprintf(version, "%d.%d.%d.", DRAVIK_VERSION_MAJOR, DRAVIK_VERSION_MINOR, DRAVIK_VERSION_PATCH);
  if (strncmp(GetSDKVersion(), version, strlen(version)) != 0) {
    fprintf(stderr, "the header is version %s but the library says %s\n", version, GetSDKVersion());
    ++failures;
  }
  for (i = 0; i < kCodes; ++i) {
    const char* sentence = GetResultText(library_codes[i]);
    if (library_codes[i] != library_values[i]) {
      fprintf(stderr, "result code %d has the value %d\n", library_values[i], library_codes[i]);
      ++failures;
    }
    if (sentence == NULL || strlen(sentence) < 20 || sentence[strlen(sentence) - 1] != '.') {
      fprintf(stderr, "result code %d has no sentence\n", library_codes[i]);
      ++failures;
      continue;
    }
    for (j = 0; j < i; ++j)
      if (strcmp(seen[j], sentence) == 0) {
        fprintf(stderr, "result codes %d and %d share a sentence\n", library_codes[j], library_codes[i]);
        ++failures;
      }
    seen[i] = sentence;
    printf("%3d %s\n", library_codes[i], sentence);
  }
  {
    /* A reader's status byte, and values that are no result code. */
    const char* status = GetResultText(0x42);
    const char* negative = GetResultText(-1);
    const char* large = GetResultText(256);
    printf("%3d %s\n", 0x42, status);
    printf("%3d %s\n", -1, negative);
    if (strstr(status, "0x42") == NULL) {
      fprintf(stderr, "the sentence of status 0x42 does not name it: %s\n", status);
      ++failures;
    }
    if (strcmp(negative, large) != 0 || strcmp(negative, status) == 0 || strlen(negative) < 20) {
      fprintf(stderr, "values outside 0-255 are not told apart from result codes\n");
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
