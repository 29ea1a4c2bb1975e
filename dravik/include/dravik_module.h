/*
 * dravik_module.h - the contract between libdravik and its connection modules.
 *
 * A connection module is a shared library that reaches card readers the library cannot
 * reach itself (the Bluetooth LE module, vendor transports). It is plain C, so a module
 * built by another compiler, or in another language, works with any build of the library.
 *
 * Where modules come from: the library loads modules only from its own module directory
 * (set when the library is built, normally <libdir>/dravik/modules) or from absolute paths.
 * Module names come from the key CONNECTION of section [MODULE] in Dravox.INI (names
 * separated by ";"), plus the Bluetooth LE module "DravikBLE.so". A name that climbs out
 * of the module directory is refused; the current directory is never searched.
 *
 * What a module exports (all four by these exact names, with C linkage):
 *   DravikModuleContractVersion  mandatory
 *   EnumDevices                  mandatory
 *   OpenConnection               mandatory
 *   SetGlobalFlag                optional
 * The library refuses (and unloads) a module that lacks a mandatory function or reports a
 * contract version other than DRAVIK_MODULE_CONTRACT_VERSION. A module that loads stays
 * loaded until the process ends.
 *
 * Threads: the library may call EnumDevices and OpenConnection from any thread, but never
 * two calls into one module at once except the connection functions of different
 * connections. A module's own threads deliver reports through the host callbacks.
 */
#ifndef DRAVIK_MODULE_H
#define DRAVIK_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DRAVIK_MODULE_CONTRACT_VERSION 1u

#if defined(_WIN32)
#define DRAVIK_MODULE_EXPORT __declspec(dllexport)
#else
#define DRAVIK_MODULE_EXPORT __attribute__((visibility("default")))
#endif

/* Device kinds a module may report. */
#define DRAVIK_KIND_BLE_PRAVEX 12  /* a Pravex reader on Bluetooth LE */
#define DRAVIK_KIND_SERIAL 16      /* a serial-framed reader; listed when detail is non-zero */
#define DRAVIK_KIND_BLE_SERVICE 36 /* a Bluetooth LE reader told apart by service_id */

/* One device a module can reach. The texts belong to the module and need only stay valid
   during the callback. */
typedef struct DravikDeviceDescription {
  uint32_t size;            /* sizeof(DravikDeviceDescription) as the module was built */
  int32_t kind;             /* one of DRAVIK_KIND_... */
  uint32_t detail;          /* HID: product ID << 16 | vendor ID; serial: non-zero when usable */
  uint8_t service_id[16];   /* kind 36: the reader's Bluetooth LE service identifier */
  const char* serial_number;
  const char* scheme;
  const char* product_name;
} DravikDeviceDescription;

/* Called by EnumDevices for each device, synchronously. entry is the device text the
   application opens the device with. Returns non-zero to stop the enumeration. */
typedef int32_t (*DravikEnumCallback)(void* context, const char* entry, const DravikDeviceDescription* description);

/* What the library gives a connection to call back. The module may call report and lost
   from any of its threads until destroy returns, never after. */
typedef struct DravikHost {
  void* context;
  /* An unsolicited report (card data, notification, a response signal), first byte its
     report ID. The bytes need only stay valid during the call. */
  void (*report)(void* context, const uint8_t* report, size_t length);
  /* The device is gone; call at most once per connection. */
  void (*lost)(void* context);
} DravikHost;

/* The functions of one open connection. Results: 0 success, 1 time-out, 255 transfer failure. */
typedef struct DravikConnectionOps {
  uint32_t size; /* sizeof(DravikConnectionOps) as the module was built */
  /* Sends one report; data[0] is the report ID. */
  int32_t (*write)(void* object, const uint8_t* data, size_t length, int32_t mode);
  /* Fetches one response: buffer[0] names the report; *length is the buffer size on entry
     and the bytes stored on return. */
  int32_t (*read)(void* object, uint8_t* buffer, size_t* length);
  /* Stops the connection's threads, closes it and frees the object. */
  void (*destroy)(void* object);
} DravikConnectionOps;

/* An open connection: a module object and the functions that work on it. */
typedef struct DravikModuleConnection {
  const DravikConnectionOps* ops;
  void* object;
} DravikModuleConnection;

/* The contract version the module was built for: DRAVIK_MODULE_CONTRACT_VERSION. */
DRAVIK_MODULE_EXPORT uint32_t DravikModuleContractVersion(void);

/* Reports every device the module can reach through callback. Returns the number reported. */
DRAVIK_MODULE_EXPORT int32_t EnumDevices(DravikEnumCallback callback, void* context);

/* Opens the device a text names, when the module handles that text: fills *connection and
   returns 1. Returns 0 (touching nothing) for a text it does not handle or cannot open.
   The host structure need not outlive the call; copy what is needed. */
DRAVIK_MODULE_EXPORT int32_t OpenConnection(const char* text, const DravikHost* host,
                                            DravikModuleConnection* connection);

/* The Pravex mode of the application, set before OpenConnection (Bluetooth LE module). */
DRAVIK_MODULE_EXPORT void SetGlobalFlag(int32_t flag);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIK_MODULE_H */
