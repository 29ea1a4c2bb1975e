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
 * Card data. After a card is read, the card data state is 1 and the getters return its
 * fields; before (state 0) and after a card report that failed to parse (state 2) they return
 * empty texts, 0 or result 1. A getter copies the whole card record first, so a card read
 * while it runs never mixes two cards in one result.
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

#include <stdint.h>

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

/* ---- Card data ---------------------------------------------------------------------- */

/* The record of one card read as GetCardDataStructureEx and DravusGetCardData copy it: 5952
 * bytes without padding; texts are NUL-terminated, numbers 32-bit little-endian. */
typedef struct DravikCardData {
  char tracks[768];        /* the three track texts concatenated */
  char masked_tracks[768]; /* the three masked track texts concatenated */
  char track[3][256];      /* tracks 1-3; uppercase hex of the track bytes on encrypting readers */
  char masked_track[3][256];
  char fluxel[256];             /* Fluxel data, uppercase hex */
  char encode_type_name[256];   /* "ISO", "AAMVA", "CADL", "BLANK", "OTHER", "UNDETERMINED", "NONE" */
  char fluxel_status_text[256]; /* uppercase hex of the 4 status bytes */
  char session_id[256];         /* uppercase hex of the 8 bytes */
  char device_serial[256];      /* the reader's serial number */
  char ksn[256];                /* key serial number, uppercase hex of the 10 bytes */
  char first_name[256];
  char surname[256];
  char account_number[256];
  char expiry_month[256]; /* MM */
  char expiry_year[256];  /* YY */
  uint32_t product_id;
  uint32_t fluxel_length;
  uint32_t fluxel_status;
  uint32_t track_length[3];
  uint32_t masked_track_length[3];
  uint32_t encode_type; /* 0 ISO, 1 AAMVA, 2 CADL, 3 BLANK, 4 OTHER, 5 UNDETERMINED, 6 NONE */
  uint32_t decode_status[3];
  uint32_t any_error;    /* 1 when bit 0 of a decode status is set */
  uint32_t status_value; /* the reader's status byte; 100 when its report ends before it */
  uint32_t encryption_status;
} DravikCardData;

/* Card data of the current reader (plain family). Texts live in the returned-string ring and
 * are empty while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetMaskedTracks(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack1(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack2(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack3(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack1Masked(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack2Masked(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack3Masked(void);
DRAVIK_API const char* DRAVIK_CALL GetFluxel(void);
DRAVIK_API const char* DRAVIK_CALL GetFluxelStatus(void);
DRAVIK_API int DRAVIK_CALL GetFluxelLength(void);
DRAVIK_API const char* DRAVIK_CALL GetSessionID(void);
DRAVIK_API const char* DRAVIK_CALL GetKSN(void);
/* The account number; its length (GetCardPANLength and GetPANLength are the same); its first 6
 * characters (empty when it has fewer) and its last 4 (empty when it has fewer). */
DRAVIK_API const char* DRAVIK_CALL GetPAN(void);
DRAVIK_API int DRAVIK_CALL GetCardPANLength(void);
DRAVIK_API int DRAVIK_CALL GetPANLength(void);
DRAVIK_API const char* DRAVIK_CALL GetCardIIN(void);
DRAVIK_API const char* DRAVIK_CALL GetCardLast4(void);
/* The three decode statuses as "%02x%02x%02x"; each one alone as a decimal number. */
DRAVIK_API const char* DRAVIK_CALL GetTrackDecodeStatus(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack1DecodeStatus(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack2DecodeStatus(void);
DRAVIK_API const char* DRAVIK_CALL GetTrack3DecodeStatus(void);
/* The encode type as a decimal number (see DravikCardData); the encryption status as "%04x". */
DRAVIK_API const char* DRAVIK_CALL GetEncodeType(void);
DRAVIK_API const char* DRAVIK_CALL GetEncryptionStatus(void);
/* Fields read from the masked tracks on every call, by the rule of the card's encode type:
 * bank cards (ISO) and identification cards (AAMVA; others: the bank card rule first). */
DRAVIK_API const char* DRAVIK_CALL GetCardName(void);
DRAVIK_API const char* DRAVIK_CALL GetFirstName(void);
DRAVIK_API const char* DRAVIK_CALL GetLastName(void);
/* The middle initial and the suffix, joined by a space when both are there. */
DRAVIK_API const char* DRAVIK_CALL GetMiddleName(void);
DRAVIK_API const char* DRAVIK_CALL GetCardServiceCode(void);
/* The expiry date as YYMM (the same in both); its month MM and its year YY. */
DRAVIK_API const char* DRAVIK_CALL GetCardExpDate(void);
DRAVIK_API const char* DRAVIK_CALL GetExpDate(void);
DRAVIK_API const char* DRAVIK_CALL GetExpDateMonth(void);
DRAVIK_API const char* DRAVIK_CALL GetExpDateYear(void);
/* The card data text: 32 fields, each followed by "|" (also the last). The fields: product ID
 * (hex), device serial number, any error, encode type, decode status of tracks 1-3, Fluxel
 * status (hex), track 1-3 lengths, masked track 1-3 lengths, Fluxel length, tracks, masked
 * tracks, session ID, KSN, first name, surname, account number, expiry month, expiry year,
 * track 1-3, masked track 1-3, Fluxel data, status value. It lives in the card data text buffer
 * until the next GetCardData, GetTLVPayload or ClearCardData. */
DRAVIK_API const char* DRAVIK_CALL GetCardData(void);

/* Card data of a handle: the card data text without the trailing "|" (in the handle's own
 * ring), and a copy of the record. GetCardDataStructureEx returns 0 after copying, 6 for a
 * handle that is not open, 3 for a null record. */
DRAVIK_API const char* DRAVIK_CALL GetCardDataEx(DravikHandle handle);
DRAVIK_API int DRAVIK_CALL GetCardDataStructureEx(DravikHandle handle, DravikCardData* record);

/* ---- Dravus family: the plain family's reader, results in caller buffers ------------- */

/* The device state (1 connected, 0 not) and the card data state (0 none, 1 ready, 2 the last
 * card report failed to parse); each also written to the integer when it is not null. */
DRAVIK_API int DRAVIK_CALL DravusGetDeviceState(int* state);
DRAVIK_API int DRAVIK_CALL DravusGetCardDataState(int* state);
/* Writes the current reader's product ID to the integer (0 without one; 0x19 for a 0x119 reader);
 * returns the pointer. */
DRAVIK_API int* DRAVIK_CALL DravusGetPID(int* product_id);
/* Copies the card record: 0; 1 (record untouched) while no card data is ready; 3 for a null
 * record. */
DRAVIK_API int DRAVIK_CALL DravusGetCardData(DravikCardData* record);
/* Writes the card data text of GetCardData with the given separator after every field: 0; 1
 * while no card data is ready; 3 for a null buffer or separator. The text is at most
 * 5600 + 32 * strlen(separator) characters and its terminator; the buffer must hold that. */
DRAVIK_API int DRAVIK_CALL DravusGetCardDataStr(char* buffer, const char* separator);
/* One field of the card record with its terminator into the buffer (768 bytes for
 * DravusGetMaskedTracks, 256 for the others) and its length into *length: 0; 1 (nothing
 * written) while no card data is ready; 3 for a null buffer or length. */
DRAVIK_API int DRAVIK_CALL DravusGetMaskedTracks(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetTrack1(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetTrack2(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetTrack3(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetTrack1Masked(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetTrack2Masked(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetTrack3Masked(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetFluxel(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetFluxelStatus(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetDeviceSerial(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetSessionID(char* buffer, int* length);
DRAVIK_API int DRAVIK_CALL DravusGetKSN(char* buffer, int* length);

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

/* ---- EMV transactions (plain family) ------------------------------------------------ */

/* EMV readers run the card transaction themselves. StartTransaction starts it; the reader's
 * progress arrives as notifications: each reaches its callback above (OnTransactionStatus,
 * OnDisplayMessageRequest, OnUserSelectionRequest, OnARQCReceived, OnTransactionResult) with
 * its data as uppercase hex, and is queued for GetTransactionProgress. The application answers
 * a user selection request with SetUserSelectionResult and an ARQC with SetAcquirerResponse,
 * and may stop the transaction with CancelTransaction. The meaning of the notification data
 * and of the single-byte start arguments is the reader's. */

/* Sends an extended command written "CCCCLLLLDATA": two command bytes, the data length in
 * bytes as four hex digits, the data. Returns the result code: 6 when the text is shorter than
 * 8 characters or its data is not as long as its length field says (nothing is sent), else
 * that of the exchange. On success OnDeviceExtendedResponse receives "%04x%04x" of (the
 * reader's result code, response length in bytes) followed by the response hex. */
DRAVIK_API int DRAVIK_CALL SendExtendedCommand(const char* command);
/* Empties the progress queue and sends the start command 03 00. amount and other_amount are
 * decimal texts of at most 12 digits (null or empty is zero); code is exactly four hex digits;
 * the other arguments go to the reader as their low byte. Always returns an empty text: the
 * reader's answer to the start reaches OnDeviceExtendedResponse and GetResultCode.
 * Arguments that do not fit (an amount longer than 12 characters or holding anything but
 * digits, a code that is not four hex digits) are refused: nothing is sent, the queue is kept
 * and GetResultCode returns 3 (5 when no reader is open). */
DRAVIK_API const char* DRAVIK_CALL StartTransaction(int arg1, int arg2, int arg3, const char* amount, int arg5,
                                                    const char* other_amount, const char* code, int arg8);
/* Takes the oldest queued notification, "code,<id in decimal>;data,<uppercase hex>" (for
 * example "code,768;data,0102"); an empty text when none is queued. The argument is unused. */
DRAVIK_API const char* DRAVIK_CALL GetTransactionProgress(int unused);
/* Sends extended command 03 04 (cancel). Returns the response text. */
DRAVIK_API const char* DRAVIK_CALL CancelTransaction(void);
/* Answers a user selection request: extended command 03 02 with the low bytes of status and
 * selection. Returns the response text. */
DRAVIK_API const char* DRAVIK_CALL SetUserSelectionResult(int status, int selection);
/* Answers an ARQC: extended command 03 03 with the issuer's response (hex) as its data.
 * Returns the response text. */
DRAVIK_API const char* DRAVIK_CALL SetAcquirerResponse(const char* response);
/* 1 when a reader is open and connected and its product ID is that of an EMV reader (a reader
 * on a serial port counts as one), else 0. */
DRAVIK_API int DRAVIK_CALL IsDeviceEMV(void);
/* The last card read as BER-TLV hex: FA { DFDF25 serial number, F4 { DFDF37 track 1,
 * DFDF39 track 2, DFDF3B track 3, DFDF3C Fluxel data, DFDF3D Fluxel status, DFDF50 KSN } }.
 * Empty elements when no card was read; an empty text without a reader. The text lives in the
 * card data text buffer, valid until the next GetCardData, GetTLVPayload or ClearCardData. */
DRAVIK_API const char* DRAVIK_CALL GetTLVPayload(void);

/* ---- EMV configuration (plain family) ------------------------------------------------ */

/* Each sends one extended command composed from its arguments and returns the response text
 * (lowercase hex; empty on failure, the reason in GetResultCode). Integers go out as their low
 * byte; texts must already be hex and pass unchanged (null is an empty text). `field` is cut
 * or padded on the right with "0" to 32 characters. The meaning of the values is the reader's. */
DRAVIK_API const char* DRAVIK_CALL SetTerminalConfiguration(int a, int b, int c, int d, const char* field,
                                                            const char* optional, const char* data);
DRAVIK_API const char* DRAVIK_CALL GetTerminalConfiguration(int a, int b, int c, const char* optional);
DRAVIK_API const char* DRAVIK_CALL SetApplicationConfiguration(int a, int b, int c, int d, const char* field,
                                                               const char* optional, const char* data);
DRAVIK_API const char* DRAVIK_CALL GetApplicationConfiguration(int a, int b, int c, const char* optional);
DRAVIK_API const char* DRAVIK_CALL SetAcquirerCAPublicKey(int a, int b, int c, int d, const char* field,
                                                          const char* optional, const char* data);
DRAVIK_API const char* DRAVIK_CALL GetAcquirerCAPublicKey(int a, int b, int c, const char* optional);
DRAVIK_API const char* DRAVIK_CALL GetKernelInformation(int kernel);
DRAVIK_API const char* DRAVIK_CALL SetDateTime(int first, const char* text, int b1, int b2, int b3, int b4, int b5,
                                               int b6, int b7, const char* data);
DRAVIK_API const char* DRAVIK_CALL GetDateTime(void);
DRAVIK_API const char* DRAVIK_CALL CommitConfiguration(int value);
/* Sets the status LED (simple command 0x4D). */
DRAVIK_API const char* DRAVIK_CALL SetLEDState(int state);

#ifdef __cplusplus
}
#endif

#endif /* DRAVIK_H */
