/*
 * dravik.h - the card reader SDK's C interface.
 *
 * Readers are addressed by device texts: "HID://<serial number or interface path>",
 * "Serial://PORT=COMn" (on POSIX also a device path), or what a connection module lists.
 * GetDeviceList returns the texts of the readers present, separated by ",".
 *
 * Two families work side by side:
 *   - the plain family (OpenDevice, SendCommand, ...) works on one process-wide current
 *     device with one process-wide set of callbacks;
 *   - the Ex family (OpenDeviceEx, SendCommandEx, ...) opens any number of readers; each
 *     handle has callbacks of its own. A null handle is accepted by every Ex function and
 *     does nothing.
 *
 * Commands are hexadecimal texts: the command byte and its data, two digits per byte
 * ("0000" asks for the firmware). "CCCC:DATA" is an extended command (two command bytes,
 * then up to 32768 data bytes).
 *
 * Ownership. Every text the library returns lives in library-owned storage; never free it.
 * It stays valid until a later call reuses its slot: the returned-string ring holds about 33
 * texts, and every SendCommand / SendCommandWithLength empties the whole ring and writes its
 * response at its start. Copy what you keep. Texts passed to callbacks are valid only for
 * the duration of the callback.
 *
 * Threads. Any thread may call any function. OpenDevice, CloseDevice, OpenDeviceEx and
 * CloseDeviceEx are serialised. A second plain exchange while one runs is refused with 15.
 * Every callback except the error callback runs on a short-lived thread of its own, never on
 * the thread of the call that caused it; callbacks of successive events run concurrently and
 * in no guaranteed order. The error callback runs on the library thread that found the
 * error. A callback pointer is read when its event is delivered, so a callback registered
 * just after an event still receives it; a null pointer unregisters.
 * Callbacks may call the library, including CloseDevice / CloseDeviceEx. After CloseDevice or
 * CloseDeviceEx returns, no callback of the closed reader runs; to ensure that, a close waits
 * for the reader's callbacks that are running on other threads, so do not close while holding
 * a lock that your callbacks take. (CloseDevice itself then raises the connection callbacks
 * with state 0 as the close's own notification.)
 *
 * Result codes (SendCommand results go to GetResultCode):
 *   0 success, 1 no data or time-out, 3 bad argument, 5 no device, 6 malformed command,
 *   15 another plain exchange is in progress, 17 protocol error in a multi-packet response or
 *   notification, 255 the transfer failed or an internal error occurred; any other value is
 *   the reader's own status byte.
 *
 * Not on POSIX: for commands beginning "07" the Windows build collects the characters a
 * keyboard-mode reader types in answer; POSIX has no thread message queue to collect them
 * from, so there the response of a "07" command is the reader's hex response.
 *
 * Card data getters, the Dravus card data family, the EMV transaction and configuration
 * functions come with later versions of this header; this version declares only what the
 * library exports.
 */
#ifndef DRAVIK_H
#define DRAVIK_H

#if defined(_WIN32) && !defined(_WIN64)
#define DRAVIK_CALL __stdcall
#else
#define DRAVIK_CALL
#endif

#if defined(_WIN32)
#define DRAVIK_API __declspec(dllexport)
#elif defined(__GNUC__)
#define DRAVIK_API __attribute__((visibility("default")))
#else
#define DRAVIK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* An open reader of the Ex family (the library's device object); null is "no reader". */
typedef void* DravikHandle;

/* Callbacks. Texts are NUL-terminated 8-bit strings. */
typedef void(DRAVIK_CALL* DravikTextCallback)(const char* text);
typedef void(DRAVIK_CALL* DravikStateCallback)(int state);
typedef void(DRAVIK_CALL* DravikNotificationCallback)(unsigned short id, const char* hex_data);

/* ---- Plain family: one current device ---------------------------------------------- */

/* The readers present, separated by ","; enumerates again on every call. */
DRAVIK_API const char* DRAVIK_CALL GetDeviceList(void);
DRAVIK_API const char* DRAVIK_CALL DravusGetDeviceList(void);
/* Opens the reader named by the text; an empty text (or "HID://") picks the USB reader whose
 * list entry sorts last. 0 when a reader is open afterwards (also when one already was), else 1. */
DRAVIK_API int DRAVIK_CALL OpenDevice(const char* device);
DRAVIK_API int DRAVIK_CALL DravusOpenDevice(const char* device);
/* Reports state 0 to the connection callbacks and closes the current reader. Always 0. */
DRAVIK_API int DRAVIK_CALL CloseDevice(void);
DRAVIK_API int DRAVIK_CALL DravusCloseDevice(void);
/* 1 while a reader is open and connected (0 after it was unplugged, until CloseDevice). */
DRAVIK_API int DRAVIK_CALL IsDeviceConnected(void);
DRAVIK_API int DRAVIK_CALL DravusIsDeviceConnected(void);
/* Sends a command and returns the response data as lowercase hex; an empty text on failure
 * (the reason in GetResultCode). */
DRAVIK_API const char* DRAVIK_CALL SendCommand(const char* command);
/* As SendCommand for a command whose characters 3-4 are a length field, which is removed
 * ("CCLLDATA"); an extended command ("CCCC:DATA") passes unchanged. */
DRAVIK_API const char* DRAVIK_CALL SendCommandWithLength(const char* command);
/* The exchange behind SendCommand: the response hex into a caller buffer of `size` bytes,
 * its length stored back into *size. Returns the result code. */
DRAVIK_API int DRAVIK_CALL DravusSendCommand(const char* command, int length, char* response, int* size);
DRAVIK_API int DRAVIK_CALL DravusSendCommandWithLength(const char* command, int length, char* response, int* size);
/* Sends "CCLLDATA" on a worker thread and returns 0 at once; the response (status byte, data
 * length byte and data, as lowercase hex) arrives through OnDeviceResponse. */
DRAVIK_API int DRAVIK_CALL SendData(const char* command);
/* The result code of the current reader's last exchange; 5 without a reader. */
DRAVIK_API int DRAVIK_CALL GetResultCode(void);
/* Forgets the current card data and reports card data state 0. */
DRAVIK_API int DRAVIK_CALL ClearCardData(void);
DRAVIK_API int DRAVIK_CALL DravusClearBuffer(void);

/* Device queries of the current reader; empty texts without one. */
DRAVIK_API const char* DRAVIK_CALL GetSDKVersion(void);
DRAVIK_API const char* DRAVIK_CALL GetDeviceName(void);
DRAVIK_API const char* DRAVIK_CALL GetProductID(void);
DRAVIK_API const char* DRAVIK_CALL GetFirmware(void);
DRAVIK_API const char* DRAVIK_CALL GetDevicePartNumber(void);
DRAVIK_API const char* DRAVIK_CALL GetCapTracks(void);
DRAVIK_API const char* DRAVIK_CALL GetCapMagStripeEncryption(void);
DRAVIK_API const char* DRAVIK_CALL GetCapWardel20Encryption(void);
DRAVIK_API const char* DRAVIK_CALL GetDeviceSerial(void);
/* 0-100; 100 when the reader does not tell. */
DRAVIK_API int DRAVIK_CALL GetBatteryLevel(void);
DRAVIK_API int DRAVIK_CALL TerminateBLEConnection(void);
/* Always -1. */
DRAVIK_API int DRAVIK_CALL GetSwipeCount(void);
DRAVIK_API int DRAVIK_CALL GetPravexMode(void);
DRAVIK_API void DRAVIK_CALL SetPravexMode(int mode);

/* ---- Ex family: one handle per reader ---------------------------------------------- */

/* Opens a listed reader (an empty text: the first of the list). Null when it is not listed,
 * is already open through another handle, or does not open. */
DRAVIK_API DravikHandle DRAVIK_CALL OpenDeviceEx(const char* device);
/* Closes the reader; no callback of it runs afterwards (no disconnection callback either). */
DRAVIK_API void DRAVIK_CALL CloseDeviceEx(DravikHandle handle);
/* 1 while the handle holds its connection (also after an unplug), else 0. */
DRAVIK_API int DRAVIK_CALL IsDeviceConnectedEx(DravikHandle handle);
DRAVIK_API const char* DRAVIK_CALL SendCommandEx(DravikHandle handle, const char* command);
DRAVIK_API const char* DRAVIK_CALL SendCommandWithLengthEx(DravikHandle handle, const char* command);
/* 0, or 255 when the worker could not be started; the response arrives through
 * OnDeviceResponseEx. */
DRAVIK_API int DRAVIK_CALL SendDataEx(DravikHandle handle, const char* command);
DRAVIK_API int DRAVIK_CALL GetResultCodeEx(DravikHandle handle);
/* The raw reports the handle's connection stored, joined by line feeds; with a null handle
 * the last card report of the current reader. */
DRAVIK_API const char* DRAVIK_CALL GetRawData(DravikHandle handle);
DRAVIK_API void DRAVIK_CALL ClearCardDataEx(DravikHandle handle);

/* ---- Callbacks ------------------------------------------------------------------------ */

/* Card data text ("|"-separated) after a card was read. */
DRAVIK_API void DRAVIK_CALL OnDataReceived(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnDataReceivedEx(DravikHandle handle, DravikTextCallback callback);
/* 1 connected, 0 not connected. */
DRAVIK_API void DRAVIK_CALL OnDeviceConnectionStateChanged(DravikStateCallback callback);
DRAVIK_API void DRAVIK_CALL OnDeviceConnectionStateChangedEx(DravikHandle handle, DravikStateCallback callback);
/* Responses of SendData / SendDataEx. */
DRAVIK_API void DRAVIK_CALL OnDeviceResponse(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnDeviceResponseEx(DravikHandle handle, DravikTextCallback callback);
/* Errors found in the reader's reports ("Header is not match!", ...). */
DRAVIK_API void DRAVIK_CALL OnError(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnErrorEx(DravikHandle handle, DravikTextCallback callback);
/* Every notification: its id and its data as uppercase hex. */
DRAVIK_API void DRAVIK_CALL OnNotification(DravikNotificationCallback callback);
DRAVIK_API void DRAVIK_CALL OnNotifcationDataEx(DravikHandle handle, DravikNotificationCallback callback);
/* Notifications by id, with their data as uppercase hex: 0x0300 transaction status, 0x0301
 * display message, 0x0302 user selection, 0x0303 ARQC, 0x0304 transaction result; every
 * other id reaches OnDeviceExtendedResponse as "%04x%04x" of (id, data length) and the data. */
DRAVIK_API void DRAVIK_CALL OnTransactionStatus(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnDisplayMessageRequest(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnUserSelectionRequest(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnARQCReceived(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnTransactionResult(DravikTextCallback callback);
DRAVIK_API void DRAVIK_CALL OnDeviceExtendedResponse(DravikTextCallback callback);
/* The device state (1 connected, 0 not) and card data state (0 none, 1 ready, 2 the last card
 * report failed to parse) of the plain family. Return the callback. */
DRAVIK_API DravikStateCallback DRAVIK_CALL DravusDeviceStateChangedNotify(DravikStateCallback callback);
DRAVIK_API DravikStateCallback DRAVIK_CALL DravusCardDataStateChangedNotify(DravikStateCallback callback);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIK_H */
