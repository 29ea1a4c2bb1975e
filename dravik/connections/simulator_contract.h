/*
 * simulator_contract.h - the contract between libdravik and the simulator module.
 *
 * The simulated readers are not part of the library. They live in a module of their own,
 * "dravik-simulator.so", which the library loads from its module directory (the directory
 * its connection modules come from) only when DRAVIK_SIMULATOR names simulated readers,
 * and which then stands in for the system's HID devices. The contract is plain C, so the
 * library and the module share no C++ types and need not be built together.
 *
 * What the module exports (by these exact names, with C linkage), all mandatory:
 *   DravikSimulatorContractVersion
 *   DravikSimulatorEnumerate
 *   DravikSimulatorOpen
 * The library refuses (and unloads) a module that lacks one of them, reports a contract
 * version other than DRAVIK_SIMULATOR_CONTRACT_VERSION, or whose file others may write.
 *
 * Threads: every function may be called from any thread; the device functions of one
 * device are called by at most two threads at once, one doing feature transfers and one
 * reading input reports.
 */
#ifndef DRAVIK_SIMULATOR_CONTRACT_H
#define DRAVIK_SIMULATOR_CONTRACT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DRAVIK_SIMULATOR_CONTRACT_VERSION 1u
#ifdef _WIN32
#define DRAVIK_SIMULATOR_MODULE_NAME "dravik-simulator.dll"
#else
#define DRAVIK_SIMULATOR_MODULE_NAME "dravik-simulator.so"
#endif

/* One simulated device as the bus lists it. The texts need only stay valid during the
   enumeration callback. */
typedef struct DravikSimulatedDeviceInfo {
  uint32_t size; /* sizeof(DravikSimulatedDeviceInfo) as the module was built */
  const char* path;
  uint16_t vendor_id;
  uint16_t product_id;
  const char* serial_number;
  const char* product_name; /* null when the device's product string cannot be read */
} DravikSimulatedDeviceInfo;

/* Results of read_input_report besides a byte count. */
#define DRAVIK_SIMULATED_READ_TIMED_OUT 0
#define DRAVIK_SIMULATED_DEVICE_GONE (-1)
#define DRAVIK_SIMULATED_READ_FAILED (-2)

/* The functions of one open device; reports carry their report ID in byte 0. */
typedef struct DravikSimulatedDeviceOps {
  uint32_t size; /* sizeof(DravikSimulatedDeviceOps) as the module was built */
  /* 1 with both lengths (report ID included) when the device describes its reports, else 0. */
  int32_t (*report_lengths)(void* device, size_t* feature, size_t* input);
  /* Bytes sent, or -1. */
  int32_t (*send_feature_report)(void* device, const uint8_t* report, size_t length);
  /* buffer[0] names the report; bytes received, or -1. */
  int32_t (*get_feature_report)(void* device, uint8_t* buffer, size_t size);
  /* Waits at most timeout_ms; bytes read or one of DRAVIK_SIMULATED_... */
  int32_t (*read_input_report)(void* device, uint8_t* buffer, size_t size, int32_t timeout_ms);
  /* 0 once the device has gone away. */
  int32_t (*is_present)(void* device);
  /* The input buffers the device keeps, or -1 when unknown. */
  int32_t (*input_buffer_count)(void* device);
  /* Closes the device and frees the object. */
  void (*close)(void* device);
  /* Makes a read_input_report waiting on another thread, and every later one, return
     DRAVIK_SIMULATED_READ_TIMED_OUT at once (a closing connection wakes its reader with it).
     Optional: a module built before it has a smaller size, and its readers time out instead. */
  void (*wake_reader)(void* device);
} DravikSimulatedDeviceOps;

/* The size of the functions every module has (all but wake_reader). */
#define DRAVIK_SIMULATED_DEVICE_OPS_MANDATORY_SIZE offsetof(DravikSimulatedDeviceOps, wake_reader)

typedef struct DravikSimulatedDevice {
  const DravikSimulatedDeviceOps* ops;
  void* object;
} DravikSimulatedDevice;

/* Called for each device, synchronously. */
typedef void (*DravikSimulatedDeviceCallback)(void* context, const DravikSimulatedDeviceInfo* info);

/* The contract version the module was built for: DRAVIK_SIMULATOR_CONTRACT_VERSION. */
uint32_t DravikSimulatorContractVersion(void);

/* Reports every device plugged into the simulated bus (made from DRAVIK_SIMULATOR on the
   first call) through callback. */
void DravikSimulatorEnumerate(DravikSimulatedDeviceCallback callback, void* context);

/* Opens the device at a path: fills *device and returns 1, or returns 0 (touching nothing). */
int32_t DravikSimulatorOpen(const char* path, DravikSimulatedDevice* device);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIK_SIMULATOR_CONTRACT_H */
