// setenv and unsetenv, which the tests use to set up the simulated readers, for the C
// library of MinGW (its _putenv_s changes the same environment getenv reads).
#pragma once

#ifdef __cplusplus
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}

inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#endif
