/**
 * @file dravik.h
 * @brief The card reader SDK's C interface.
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
 * CloseDeviceEx are serialised. A second plain exchange while one runs is refused with
 * DRAVIK_BUSY.
 * Every callback except the error callback runs on a short-lived thread of its own, never on
 * the thread of the call that caused it; callbacks of successive events run concurrently and
 * in no guaranteed order. The error callback runs on the library thread that found the
 * error. A callback pointer is read when its event is delivered, so a callback registered
 * just after an event still receives it; a null pointer unregisters.
 * Callbacks may call the library, including CloseDevice / CloseDeviceEx. After CloseDevice or
 * CloseDeviceEx returns, no callback of the closed reader runs; to ensure that, a close waits
 * for the reader's callbacks that are running on other threads, so do not close while holding
 * a lock that your callbacks take. (CloseDevice itself raises the connection callbacks with
 * state 0 as the close's own notification, and returns once they have run.)
 *
 * Result codes: see DravikResultCode; GetResultText turns one into a sentence. Functions
 * that return a text report their failure by an empty text and leave the reason in
 * GetResultCode (GetResultCodeEx for a handle). No function reports failure through errno and
 * none lets an exception out: an internal error is caught and reported as the function's
 * failure result.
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

/** The calling convention of every export and callback: stdcall on 32-bit Windows. */
#if defined(_WIN32) && !defined(_WIN64)
#define DRAVIK_CALL __stdcall
#else
#define DRAVIK_CALL
#endif

/** Marks the functions the library exports (on Windows, imports them from dravik.dll). */
#if defined(_WIN32) && defined(DRAVIK_NO_IMPORT)
#define DRAVIK_API /* the library itself: its .def file names what dravik.dll exports */
#elif defined(_WIN32)
#define DRAVIK_API __declspec(dllimport)
#elif defined(__GNUC__)
#define DRAVIK_API __attribute__((visibility("default")))
#else
#define DRAVIK_API
#endif

#include <stdint.h>

#include "dravik_version.h"

/** The version of this header as one number, for comparisons: major, minor and patch in one
 * byte each (8.6.0 is 0x080600). */
#define DRAVIK_VERSION ((DRAVIK_VERSION_MAJOR << 16) | (DRAVIK_VERSION_MINOR << 8) | DRAVIK_VERSION_PATCH)
/** True when this header is at least version major.minor.patch:
 * @code
 * #if !DRAVIK_VERSION_AT_LEAST(8, 6, 0)
 * #error "needs libdravik 8.6 or later"
 * #endif
 * @endcode
 * GetSDKVersion tells the version of the library actually loaded. */
#define DRAVIK_VERSION_AT_LEAST(major, minor, patch) \
  (DRAVIK_VERSION >= (((major) << 16) | ((minor) << 8) | (patch)))

#ifdef __cplusplus
extern "C" {
#endif

/** The result codes of the library. Any value not named here (1 to 254) is the reader's own
 * status byte, whose meaning is the reader's. */
enum DravikResultCode {
  DRAVIK_OK = 0,                  /**< success */
  DRAVIK_NO_DATA = 1,             /**< no data, or no answer in time */
  DRAVIK_BAD_ARGUMENT = 3,        /**< an argument was null, too short or out of range */
  DRAVIK_NO_DEVICE = 5,           /**< no reader is open */
  DRAVIK_MALFORMED_COMMAND = 6,   /**< the command text is not a command */
  DRAVIK_BUSY = 15,               /**< another plain exchange is in progress */
  DRAVIK_PROTOCOL_ERROR = 17,     /**< a multi-packet response or notification broke the protocol */
  DRAVIK_TRANSFER_FAILED = 255    /**< the transfer failed, or an internal error occurred */
};

/** An open reader of the Ex family (the library's device object); null is "no reader". */
typedef void* DravikHandle;

/** A callback that receives a text: NUL-terminated 8-bit, valid only during the call. */
typedef void(DRAVIK_CALL* DravikTextCallback)(const char* text);
/** A callback that receives a state (what the state means is said where it is registered). */
typedef void(DRAVIK_CALL* DravikStateCallback)(int state);
/** A callback that receives a notification: its id and its data as uppercase hex. */
typedef void(DRAVIK_CALL* DravikNotificationCallback)(unsigned short id, const char* hex_data);

/** @name Result codes */
/** @{ */

/** Says in a sentence what a result code means and what to do about it.
 * @param result_code a result code of any function (see DravikResultCode).
 * @return the sentence, in library storage that stays valid until the process ends. A reader
 *   status byte (1 to 254 outside DravikResultCode) gets a sentence naming the byte; a value
 *   that is no result code at all (below 0, above 255) gets a sentence saying so. Never null,
 *   never empty. */
DRAVIK_API const char* DRAVIK_CALL GetResultText(int result_code);

/** @} */

/** @name Plain family: one current device */
/** @{ */

/** Enumerates the readers present (again on every call).
 * @return their device texts separated by ","; an empty text when there is none or the
 *   enumeration failed. */
DRAVIK_API const char* DRAVIK_CALL GetDeviceList(void);
/** @copydoc GetDeviceList */
DRAVIK_API const char* DRAVIK_CALL DravusGetDeviceList(void);
/** Opens the reader named by a device text as the current reader, and raises the connection
 * callbacks with state 1.
 * @param device a text GetDeviceList gave, another device text, or an empty text (or
 *   "HID://"), which picks the USB reader whose list entry sorts last.
 * @retval 0 a reader is open afterwards (also when one already was: it stays the current one).
 * @retval 1 no reader opened: none is listed for an empty text, or the named one did not open
 *   (absent, in use, or no access: see the udev rules in the README). */
DRAVIK_API int DRAVIK_CALL OpenDevice(const char* device);
/** @copydoc OpenDevice */
DRAVIK_API int DRAVIK_CALL DravusOpenDevice(const char* device);
/** Raises the connection callbacks with state 0 and closes the current reader.
 * @return always 0, also when no reader was open. */
DRAVIK_API int DRAVIK_CALL CloseDevice(void);
/** @copydoc CloseDevice */
DRAVIK_API int DRAVIK_CALL DravusCloseDevice(void);
/** Whether the current reader is there.
 * @return 1 while a reader is open and connected; 0 without one, and after it was unplugged
 *   (until CloseDevice). */
DRAVIK_API int DRAVIK_CALL IsDeviceConnected(void);
/** @copydoc IsDeviceConnected */
DRAVIK_API int DRAVIK_CALL DravusIsDeviceConnected(void);
/** Sends a command to the current reader and waits for its response.
 * @param command hexadecimal command text ("0000"), or "CCCC:DATA" for an extended command.
 * @return the response data as lowercase hex. On failure an empty text, and GetResultCode
 *   says why: DRAVIK_MALFORMED_COMMAND, DRAVIK_BUSY, DRAVIK_NO_DEVICE, DRAVIK_NO_DATA,
 *   DRAVIK_TRANSFER_FAILED or the reader's status byte. */
DRAVIK_API const char* DRAVIK_CALL SendCommand(const char* command);
/** As SendCommand, for a command whose characters 3-4 are a length field, which is removed
 * ("CCLLDATA"); an extended command ("CCCC:DATA") passes unchanged.
 * @param command the command text.
 * @return as SendCommand; also an empty text (and nothing sent) for a command shorter than
 *   4 characters. */
DRAVIK_API const char* DRAVIK_CALL SendCommandWithLength(const char* command);
/** The exchange behind SendCommand, into the caller's buffer.
 * @param command the command text; @p length its length in characters.
 * @param length see @p command.
 * @param response receives the response data as lowercase hex.
 * @param size the size of @p response on entry; the length of the text stored on return.
 * @return DRAVIK_OK, or the reason of the failure: DRAVIK_MALFORMED_COMMAND for a null
 *   command or one shorter than 2 characters, DRAVIK_BUSY, DRAVIK_NO_DEVICE, DRAVIK_NO_DATA,
 *   DRAVIK_TRANSFER_FAILED or the reader's status byte. */
DRAVIK_API int DRAVIK_CALL DravusSendCommand(const char* command, int length, char* response, int* size);
/** As DravusSendCommand, for a command with a length field (see SendCommandWithLength).
 * @param command the command text.
 * @param length its length in characters.
 * @param response receives the response data as lowercase hex.
 * @param size the size of @p response on entry; the length stored on return.
 * @return as DravusSendCommand; DRAVIK_BAD_ARGUMENT for a null command or one shorter than 4
 *   characters. */
DRAVIK_API int DRAVIK_CALL DravusSendCommandWithLength(const char* command, int length, char* response, int* size);
/** Sends "CCLLDATA" on a worker thread and returns at once; the response (status byte, data
 * length byte and data, as lowercase hex) arrives through OnDeviceResponse.
 * @param command the command text with its length field.
 * @return always 0. A failure shows only as a missing response callback: nothing is sent
 *   without a current reader or for a null or empty command, and a failed exchange raises no
 *   callback. */
DRAVIK_API int DRAVIK_CALL SendData(const char* command);
/** The result code of the current reader's last exchange.
 * @return a DravikResultCode or the reader's status byte; DRAVIK_NO_DEVICE without a reader. */
DRAVIK_API int DRAVIK_CALL GetResultCode(void);
/** Forgets the current card data and reports card data state 0 (see
 * DravusCardDataStateChangedNotify).
 * @return 0; the value has no further meaning. */
DRAVIK_API int DRAVIK_CALL ClearCardData(void);
/** @copydoc ClearCardData */
DRAVIK_API int DRAVIK_CALL DravusClearBuffer(void);

/** @} */

/** @name Device queries of the current reader */
/** @{ */

/** The version of the library loaded, "major.minor.patch.0".
 * @return the version text; never empty. Compare DRAVIK_VERSION_MAJOR of the header. */
DRAVIK_API const char* DRAVIK_CALL GetSDKVersion(void);
/** The current reader's name from the library's table of known readers.
 * @return the name; an empty text without a reader. */
DRAVIK_API const char* DRAVIK_CALL GetDeviceName(void);
/** The current reader's USB product ID as four lowercase hex digits (0x119 is reported as
 * "0019").
 * @return the product ID; "0000" without a reader. */
DRAVIK_API const char* DRAVIK_CALL GetProductID(void);
/** The reader's firmware: its response to the command "0000".
 * @return the response hex; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetFirmware(void);
/** The reader's part number: the first 16 characters of its response to "0000".
 * @return the part number; an empty text when the exchange failed (reason in GetResultCode)
 *   or the response is shorter. */
DRAVIK_API const char* DRAVIK_CALL GetDevicePartNumber(void);
/** The tracks the reader reads: its response to the command "0005".
 * @return the response hex; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetCapTracks(void);
/** Whether the reader encrypts the magnetic stripe (its answer to "15" is above 1).
 * @return "1" or "0"; "0" also when the exchange failed (reason in GetResultCode). */
DRAVIK_API const char* DRAVIK_CALL GetCapMagStripeEncryption(void);
/** Whether the reader has Wardel 2.0 encryption (its answer to "0036" is above 0).
 * @return "1" or "0"; "0" also when the exchange failed (reason in GetResultCode). */
DRAVIK_API const char* DRAVIK_CALL GetCapWardel20Encryption(void);
/** The reader's serial number (asked with "0003" once, then kept until CloseDevice).
 * @return the serial number; an empty text when the exchange failed (reason in
 *   GetResultCode). */
DRAVIK_API const char* DRAVIK_CALL GetDeviceSerial(void);
/** The reader's battery level.
 * @return 0-100; 100 when the reader does not tell or no reader is open. */
DRAVIK_API int DRAVIK_CALL GetBatteryLevel(void);
/** Asks a Bluetooth LE reader to end its connection (command "4601000B"); waits a second
 * after the reader accepted.
 * @return the result code of the exchange (as DravusSendCommand). */
DRAVIK_API int DRAVIK_CALL TerminateBLEConnection(void);
/** Kept for old applications.
 * @return always -1. */
DRAVIK_API int DRAVIK_CALL GetSwipeCount(void);
/** The Pravex mode set with SetPravexMode.
 * @return the mode; 0 before any was set. */
DRAVIK_API int DRAVIK_CALL GetPravexMode(void);
/** Keeps the Pravex mode that the Bluetooth LE module receives before it opens a reader.
 * @param mode the mode; any value is kept. This function cannot fail. */
DRAVIK_API void DRAVIK_CALL SetPravexMode(int mode);

/** @} */

/** @name Ex family: one handle per reader */
/** @{ */

/** Opens a listed reader with a handle and callbacks of its own (none registered yet).
 * @param device a text GetDeviceList gave, or an empty text for the first of the list.
 * @return the handle; null when the text is not listed, the reader is already open through
 *   another handle, or it did not open. */
DRAVIK_API DravikHandle DRAVIK_CALL OpenDeviceEx(const char* device);
/** Closes a handle's reader; no callback of it runs afterwards (no disconnection callback
 * either).
 * @param handle the handle; null or a closed handle does nothing. */
DRAVIK_API void DRAVIK_CALL CloseDeviceEx(DravikHandle handle);
/** Whether a handle holds its connection.
 * @param handle the handle.
 * @return 1 while it does (also after an unplug); 0 for a null or closed handle. */
DRAVIK_API int DRAVIK_CALL IsDeviceConnectedEx(DravikHandle handle);
/** Sends a command to a handle's reader and waits for the response; exchanges of different
 * handles run at once.
 * @param handle the handle.
 * @param command the command text, as for SendCommand.
 * @return the response data as lowercase hex. On failure an empty text, the reason in
 *   GetResultCodeEx; an empty text for a null or closed handle. */
DRAVIK_API const char* DRAVIK_CALL SendCommandEx(DravikHandle handle, const char* command);
/** As SendCommandEx, for "CCLLDATA": the command byte and the LL bytes of data that follow
 * the length field are sent (extra characters are ignored).
 * @param handle the handle.
 * @param command the command text with its length field.
 * @return as SendCommandEx; an empty text (nothing sent) when the command is shorter than 5
 *   characters, its length field is not hex, or fewer data characters follow than it says. */
DRAVIK_API const char* DRAVIK_CALL SendCommandWithLengthEx(DravikHandle handle, const char* command);
/** Sends "CCLLDATA" on a worker thread and returns at once; the response arrives through
 * OnDeviceResponseEx.
 * @param handle the handle.
 * @param command the command text with its length field.
 * @retval 0 the worker started, or nothing was to be done (null or closed handle, null
 *   command); a failed exchange raises no response callback.
 * @retval 255 the worker thread could not be started. */
DRAVIK_API int DRAVIK_CALL SendDataEx(DravikHandle handle, const char* command);
/** The result code of a handle's last exchange.
 * @param handle the handle.
 * @return a DravikResultCode or the reader's status byte; 0 for a null or closed handle. */
DRAVIK_API int DRAVIK_CALL GetResultCodeEx(DravikHandle handle);
/** The raw reports a handle's connection stored, joined by line feeds; with a null handle the
 * last card report of the current reader.
 * @param handle the handle, or null.
 * @return the text; an empty text when there is none or the handle is closed. */
DRAVIK_API const char* DRAVIK_CALL GetRawData(DravikHandle handle);
/** Sets a handle's card data state to 0 (no card data).
 * @param handle the handle; null or a closed handle does nothing. */
DRAVIK_API void DRAVIK_CALL ClearCardDataEx(DravikHandle handle);

/** @} */

/** @name Card data */
/** @{ */

/** The record of one card read as GetCardDataStructureEx and DravusGetCardData copy it: 5952
 * bytes without padding; texts are NUL-terminated, numbers 32-bit little-endian. */
typedef struct DravikCardData {
  char tracks[768];        /**< the three track texts concatenated */
  char masked_tracks[768]; /**< the three masked track texts concatenated */
  char track[3][256];      /**< tracks 1-3; uppercase hex of the track bytes on encrypting readers */
  char masked_track[3][256]; /**< masked tracks 1-3 */
  char fluxel[256];             /**< Fluxel data, uppercase hex */
  char encode_type_name[256];   /**< "ISO", "AAMVA", "CADL", "BLANK", "OTHER", "UNDETERMINED", "NONE" */
  char fluxel_status_text[256]; /**< uppercase hex of the 4 status bytes */
  char session_id[256];         /**< uppercase hex of the 8 bytes */
  char device_serial[256];      /**< the reader's serial number */
  char ksn[256];                /**< key serial number, uppercase hex of the 10 bytes */
  char first_name[256];         /**< cardholder's first name */
  char surname[256];            /**< cardholder's surname */
  char account_number[256];     /**< account number */
  char expiry_month[256]; /**< MM */
  char expiry_year[256];  /**< YY */
  uint32_t product_id;    /**< the reader's USB product ID */
  uint32_t fluxel_length; /**< bytes of Fluxel data */
  uint32_t fluxel_status; /**< the Fluxel status bytes */
  uint32_t track_length[3];        /**< bytes of tracks 1-3 */
  uint32_t masked_track_length[3]; /**< bytes of masked tracks 1-3 */
  uint32_t encode_type; /**< 0 ISO, 1 AAMVA, 2 CADL, 3 BLANK, 4 OTHER, 5 UNDETERMINED, 6 NONE */
  uint32_t decode_status[3]; /**< decode status of tracks 1-3 */
  uint32_t any_error;    /**< 1 when bit 0 of a decode status is set */
  uint32_t status_value; /**< the reader's status byte; 100 when its report ends before it */
  uint32_t encryption_status; /**< the reader's encryption status */
} DravikCardData;

/* The getters of the current reader's card data (plain family). Their texts live in the
   returned-string ring; while no card data is ready (card data state 0 or 2) each returns an
   empty text, and the length getters 0. None fails otherwise. */

/** The masked tracks of the card read, concatenated.
 * @return the text; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetMaskedTracks(void);
/** Track 1 of the card read (uppercase hex on encrypting readers).
 * @return the track; an empty text while no card data is ready or the track is empty. */
DRAVIK_API const char* DRAVIK_CALL GetTrack1(void);
/** @copydoc GetTrack1 */
DRAVIK_API const char* DRAVIK_CALL GetTrack2(void);
/** @copydoc GetTrack1 */
DRAVIK_API const char* DRAVIK_CALL GetTrack3(void);
/** Masked track 1 of the card read.
 * @return the track; an empty text while no card data is ready or the track is empty. */
DRAVIK_API const char* DRAVIK_CALL GetTrack1Masked(void);
/** @copydoc GetTrack1Masked */
DRAVIK_API const char* DRAVIK_CALL GetTrack2Masked(void);
/** @copydoc GetTrack1Masked */
DRAVIK_API const char* DRAVIK_CALL GetTrack3Masked(void);
/** The Fluxel data of the card read, uppercase hex.
 * @return the data; an empty text while no card data is ready or the reader sent none. */
DRAVIK_API const char* DRAVIK_CALL GetFluxel(void);
/** The Fluxel status, uppercase hex of its 4 bytes.
 * @return the status; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetFluxelStatus(void);
/** The length of the Fluxel data in bytes.
 * @return the length; 0 while no card data is ready. */
DRAVIK_API int DRAVIK_CALL GetFluxelLength(void);
/** The session ID, uppercase hex of its 8 bytes.
 * @return the ID; an empty text while no card data is ready or the reader sent none. */
DRAVIK_API const char* DRAVIK_CALL GetSessionID(void);
/** The key serial number, uppercase hex of its 10 bytes.
 * @return the KSN; an empty text while no card data is ready or the reader sent none. */
DRAVIK_API const char* DRAVIK_CALL GetKSN(void);
/** The account number of the card read.
 * @return the number; an empty text while no card data is ready or the card has none. */
DRAVIK_API const char* DRAVIK_CALL GetPAN(void);
/** The length of the account number (GetCardPANLength and GetPANLength are the same).
 * @return the length; 0 while no card data is ready. */
DRAVIK_API int DRAVIK_CALL GetCardPANLength(void);
/** @copydoc GetCardPANLength */
DRAVIK_API int DRAVIK_CALL GetPANLength(void);
/** The first 6 characters of the account number.
 * @return them; an empty text when it has fewer or no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetCardIIN(void);
/** The last 4 characters of the account number.
 * @return them; an empty text when it has fewer or no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetCardLast4(void);
/** The three decode statuses as "%02x%02x%02x".
 * @return the text; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetTrackDecodeStatus(void);
/** The decode status of track 1 as a decimal number.
 * @return the text; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetTrack1DecodeStatus(void);
/** @copydoc GetTrack1DecodeStatus */
DRAVIK_API const char* DRAVIK_CALL GetTrack2DecodeStatus(void);
/** @copydoc GetTrack1DecodeStatus */
DRAVIK_API const char* DRAVIK_CALL GetTrack3DecodeStatus(void);
/** The encode type as a decimal number (see DravikCardData::encode_type).
 * @return the text; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetEncodeType(void);
/** The encryption status as "%04x".
 * @return the text; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetEncryptionStatus(void);
/** The name on the card, read from the masked tracks on every call by the rule of the card's
 * encode type: bank cards (ISO) and identification cards (AAMVA; others: the bank card rule
 * first).
 * @return the name; an empty text while no card data is ready or the tracks carry none. */
DRAVIK_API const char* DRAVIK_CALL GetCardName(void);
/** The cardholder's first name, read as GetCardName reads the name.
 * @return the first name; an empty text when there is none. */
DRAVIK_API const char* DRAVIK_CALL GetFirstName(void);
/** The cardholder's last name, read as GetCardName reads the name.
 * @return the last name; an empty text when there is none. */
DRAVIK_API const char* DRAVIK_CALL GetLastName(void);
/** The middle initial and the suffix, joined by a space when both are there.
 * @return the text; an empty text when there is neither. */
DRAVIK_API const char* DRAVIK_CALL GetMiddleName(void);
/** The card's service code.
 * @return the three digits; an empty text while no card data is ready or the card has none. */
DRAVIK_API const char* DRAVIK_CALL GetCardServiceCode(void);
/** The expiry date as YYMM (GetCardExpDate and GetExpDate are the same).
 * @return the date; an empty text while no card data is ready or the card has none. */
DRAVIK_API const char* DRAVIK_CALL GetCardExpDate(void);
/** @copydoc GetCardExpDate */
DRAVIK_API const char* DRAVIK_CALL GetExpDate(void);
/** The expiry month MM.
 * @return the month; an empty text when there is no expiry date. */
DRAVIK_API const char* DRAVIK_CALL GetExpDateMonth(void);
/** The expiry year YY.
 * @return the year; an empty text when there is no expiry date. */
DRAVIK_API const char* DRAVIK_CALL GetExpDateYear(void);
/** The card data text: 32 fields, each followed by "|" (also the last). The fields: product ID
 * (hex), device serial number, any error, encode type, decode status of tracks 1-3, Fluxel
 * status (hex), track 1-3 lengths, masked track 1-3 lengths, Fluxel length, tracks, masked
 * tracks, session ID, KSN, first name, surname, account number, expiry month, expiry year,
 * track 1-3, masked track 1-3, Fluxel data, status value.
 * @return the text, in the card data text buffer until the next GetCardData, GetTLVPayload or
 *   ClearCardData; an empty text while no card data is ready. */
DRAVIK_API const char* DRAVIK_CALL GetCardData(void);

/** The card data text of a handle's reader without the trailing "|", in the handle's own ring.
 * @param handle the handle.
 * @return the text; an empty text for a null or closed handle. */
DRAVIK_API const char* DRAVIK_CALL GetCardDataEx(DravikHandle handle);
/** Copies the card record of a handle's reader.
 * @param handle the handle.
 * @param record receives the record.
 * @retval 0 copied.
 * @retval 6 the handle is not open.
 * @retval 3 the record pointer is null. */
DRAVIK_API int DRAVIK_CALL GetCardDataStructureEx(DravikHandle handle, DravikCardData* record);

/** @} */

/** @name Dravus family: the plain family's reader, results in caller buffers */
/** @{ */

/** The device state of the current reader.
 * @param state receives the state when not null.
 * @return 1 connected, 0 not (also without a reader). */
DRAVIK_API int DRAVIK_CALL DravusGetDeviceState(int* state);
/** The card data state of the current reader.
 * @param state receives the state when not null.
 * @return 0 no card data, 1 ready, 2 the last card report failed to parse. */
DRAVIK_API int DRAVIK_CALL DravusGetCardDataState(int* state);
/** Writes the current reader's product ID (0x19 for a 0x119 reader).
 * @param product_id receives the ID; 0 without a reader.
 * @return @p product_id; a null pointer is returned as it is, with nothing written. */
DRAVIK_API int* DRAVIK_CALL DravusGetPID(int* product_id);
/** Copies the card record.
 * @param record receives the record.
 * @retval 0 copied.
 * @retval 1 no card data is ready (the record is untouched).
 * @retval 3 the record pointer is null. */
DRAVIK_API int DRAVIK_CALL DravusGetCardData(DravikCardData* record);
/** Writes the card data text of GetCardData with the given separator after every field.
 * @param buffer receives the text: at most 5600 + 32 * strlen(separator) characters and its
 *   terminator; the buffer must hold that.
 * @param separator the separator.
 * @retval 0 written.
 * @retval 1 no card data is ready.
 * @retval 3 the buffer or the separator is null. */
DRAVIK_API int DRAVIK_CALL DravusGetCardDataStr(char* buffer, const char* separator);
/** Writes the masked tracks with their terminator.
 * @param buffer receives the text; it must hold 768 bytes.
 * @param length receives the text's length.
 * @retval 0 written.
 * @retval 1 no card data is ready (nothing written).
 * @retval 3 the buffer or the length pointer is null. */
DRAVIK_API int DRAVIK_CALL DravusGetMaskedTracks(char* buffer, int* length);
/** Writes one field of the card record with its terminator (track 1 here; the functions
 * below it the field their name says).
 * @param buffer receives the field; it must hold 256 bytes.
 * @param length receives the field's length.
 * @retval 0 written.
 * @retval 1 no card data is ready (nothing written).
 * @retval 3 the buffer or the length pointer is null. */
DRAVIK_API int DRAVIK_CALL DravusGetTrack1(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetTrack2(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetTrack3(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetTrack1Masked(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetTrack2Masked(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetTrack3Masked(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetFluxel(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetFluxelStatus(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetDeviceSerial(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetSessionID(char* buffer, int* length);
/** @copydoc DravusGetTrack1 */
DRAVIK_API int DRAVIK_CALL DravusGetKSN(char* buffer, int* length);

/** @} */

/** @name Callbacks
 * Each registration replaces the callback of its kind; null unregisters. A registration
 * cannot fail; an Ex registration with a null or closed handle does nothing. Where callbacks
 * run, and what they may call, is said at the top of this file. */
/** @{ */

/** Registers the callback that receives the card data text ("|"-separated) after a card was
 * read on the current reader.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDataReceived(DravikTextCallback callback);
/** As OnDataReceived, for a handle's reader.
 * @param handle the handle.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDataReceivedEx(DravikHandle handle, DravikTextCallback callback);
/** Registers the callback of the current reader's connection state: 1 connected, 0 not.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDeviceConnectionStateChanged(DravikStateCallback callback);
/** As OnDeviceConnectionStateChanged, for a handle's reader.
 * @param handle the handle.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDeviceConnectionStateChangedEx(DravikHandle handle, DravikStateCallback callback);
/** Registers the callback of the responses of SendData.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDeviceResponse(DravikTextCallback callback);
/** Registers the callback of the responses of SendDataEx on a handle.
 * @param handle the handle.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDeviceResponseEx(DravikHandle handle, DravikTextCallback callback);
/** Registers the callback of the errors found in the current reader's reports ("Header is
 * not match!", ...).
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnError(DravikTextCallback callback);
/** As OnError, for a handle's reader.
 * @param handle the handle.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnErrorEx(DravikHandle handle, DravikTextCallback callback);
/** Registers the callback of every notification of the current reader: its id and its data
 * as uppercase hex.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnNotification(DravikNotificationCallback callback);
/** As OnNotification, for a handle's reader.
 * @param handle the handle.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnNotifcationDataEx(DravikHandle handle, DravikNotificationCallback callback);
/** Registers the callback of notification 0x0300, transaction status, with its data as
 * uppercase hex. Notifications 0x0301 to 0x0304 reach the four callbacks below; every other
 * id reaches OnDeviceExtendedResponse as "%04x%04x" of (id, data length) and the data.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnTransactionStatus(DravikTextCallback callback);
/** Registers the callback of notification 0x0301, display message.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDisplayMessageRequest(DravikTextCallback callback);
/** Registers the callback of notification 0x0302, user selection request; answer it with
 * SetUserSelectionResult.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnUserSelectionRequest(DravikTextCallback callback);
/** Registers the callback of notification 0x0303, ARQC; answer it with SetAcquirerResponse.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnARQCReceived(DravikTextCallback callback);
/** Registers the callback of notification 0x0304, transaction result.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnTransactionResult(DravikTextCallback callback);
/** Registers the callback of extended responses (SendExtendedCommand, StartTransaction) and
 * of notifications without a callback of their own.
 * @param callback the callback, or null. */
DRAVIK_API void DRAVIK_CALL OnDeviceExtendedResponse(DravikTextCallback callback);
/** Registers the callback of the plain family's device state (1 connected, 0 not).
 * @param callback the callback, or null.
 * @return @p callback. */
DRAVIK_API DravikStateCallback DRAVIK_CALL DravusDeviceStateChangedNotify(DravikStateCallback callback);
/** Registers the callback of the plain family's card data state (0 none, 1 ready, 2 the last
 * card report failed to parse).
 * @param callback the callback, or null.
 * @return @p callback. */
DRAVIK_API DravikStateCallback DRAVIK_CALL DravusCardDataStateChangedNotify(DravikStateCallback callback);

/** @} */

/** @name EMV transactions (plain family)
 * EMV readers run the card transaction themselves. StartTransaction starts it; the reader's
 * progress arrives as notifications: each reaches its callback above (OnTransactionStatus,
 * OnDisplayMessageRequest, OnUserSelectionRequest, OnARQCReceived, OnTransactionResult) with
 * its data as uppercase hex, and is queued for GetTransactionProgress. The application answers
 * a user selection request with SetUserSelectionResult and an ARQC with SetAcquirerResponse,
 * and may stop the transaction with CancelTransaction. The meaning of the notification data
 * and of the single-byte start arguments is the reader's. examples/emv_transaction.c runs a
 * whole transaction through the callbacks. */
/** @{ */

/** Sends an extended command written "CCCCLLLLDATA": two command bytes, the data length in
 * bytes as four hex digits, the data. On success OnDeviceExtendedResponse receives
 * "%04x%04x" of (the reader's result code, response length in bytes) followed by the response
 * hex.
 * @param command the command text.
 * @return the result code: DRAVIK_MALFORMED_COMMAND when the text is shorter than 8
 *   characters or its data is not as long as its length field says (nothing is sent), else
 *   that of the exchange. */
DRAVIK_API int DRAVIK_CALL SendExtendedCommand(const char* command);
/** Empties the progress queue and sends the start command 03 00.
 * @param arg1 reader option, sent as its low byte.
 * @param arg2 reader option, sent as its low byte.
 * @param arg3 reader option, sent as its low byte.
 * @param amount decimal text of at most 12 digits (null or empty is zero).
 * @param arg5 reader option, sent as its low byte.
 * @param other_amount decimal text of at most 12 digits (null or empty is zero).
 * @param code the currency code, exactly four hex digits.
 * @param arg8 reader option, sent as its low byte.
 * @return always an empty text: the reader's answer to the start reaches
 *   OnDeviceExtendedResponse, its result GetResultCode. Arguments that do not fit (an amount
 *   longer than 12 characters or holding anything but digits, a code that is not four hex
 *   digits) are refused: nothing is sent, the queue is kept and GetResultCode returns
 *   DRAVIK_BAD_ARGUMENT (DRAVIK_NO_DEVICE when no reader is open). */
DRAVIK_API const char* DRAVIK_CALL StartTransaction(int arg1, int arg2, int arg3, const char* amount, int arg5,
                                                    const char* other_amount, const char* code, int arg8);
/** Takes the oldest queued notification.
 * @param unused not used.
 * @return "code,<id in decimal>;data,<uppercase hex>" (for example "code,768;data,0102"); an
 *   empty text when none is queued. */
DRAVIK_API const char* DRAVIK_CALL GetTransactionProgress(int unused);
/** Sends extended command 03 04 (cancel).
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL CancelTransaction(void);
/** Answers a user selection request: extended command 03 02 with the low bytes of status and
 * selection.
 * @param status the status of the answer, sent as its low byte.
 * @param selection the item chosen, from 0, sent as its low byte.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetUserSelectionResult(int status, int selection);
/** Answers an ARQC: extended command 03 03 with the issuer's response as its data.
 * @param response the response, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetAcquirerResponse(const char* response);
/** Whether the current reader runs EMV transactions.
 * @return 1 when a reader is open and connected and its product ID is that of an EMV reader
 *   (a reader on a serial port counts as one); else 0. */
DRAVIK_API int DRAVIK_CALL IsDeviceEMV(void);
/** The last card read as BER-TLV hex: FA { DFDF25 serial number, F4 { DFDF37 track 1,
 * DFDF39 track 2, DFDF3B track 3, DFDF3C Fluxel data, DFDF3D Fluxel status, DFDF50 KSN } }.
 * @return the text, in the card data text buffer until the next GetCardData, GetTLVPayload or
 *   ClearCardData; empty elements when no card was read; an empty text without a reader. */
DRAVIK_API const char* DRAVIK_CALL GetTLVPayload(void);

/** @} */

/** @name EMV configuration (plain family)
 * Each sends one extended command composed from its arguments. Integers go out as their low
 * byte; texts must already be hex and pass unchanged (null is an empty text). `field` is cut
 * or padded on the right with "0" to 32 characters. The meaning of the values is the
 * reader's. Each returns the response text (lowercase hex); on failure an empty text, the
 * reason in GetResultCode. */
/** @{ */

/** Sets terminal configuration values.
 * @param a reader value. @param b reader value. @param c reader value. @param d reader value.
 * @param field the field, hex. @param optional optional data, hex. @param data the data, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetTerminalConfiguration(int a, int b, int c, int d, const char* field,
                                                            const char* optional, const char* data);
/** Reads terminal configuration values.
 * @param a reader value. @param b reader value. @param c reader value.
 * @param optional optional data, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetTerminalConfiguration(int a, int b, int c, const char* optional);
/** Sets application configuration values.
 * @param a reader value. @param b reader value. @param c reader value. @param d reader value.
 * @param field the field, hex. @param optional optional data, hex. @param data the data, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetApplicationConfiguration(int a, int b, int c, int d, const char* field,
                                                               const char* optional, const char* data);
/** Reads application configuration values.
 * @param a reader value. @param b reader value. @param c reader value.
 * @param optional optional data, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetApplicationConfiguration(int a, int b, int c, const char* optional);
/** Sets an acquirer's CA public key.
 * @param a reader value. @param b reader value. @param c reader value. @param d reader value.
 * @param field the field, hex. @param optional optional data, hex. @param data the data, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetAcquirerCAPublicKey(int a, int b, int c, int d, const char* field,
                                                          const char* optional, const char* data);
/** Reads an acquirer's CA public key.
 * @param a reader value. @param b reader value. @param c reader value.
 * @param optional optional data, hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetAcquirerCAPublicKey(int a, int b, int c, const char* optional);
/** Reads the information of an EMV kernel.
 * @param kernel the kernel.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetKernelInformation(int kernel);
/** Sets the reader's date and time.
 * @param first reader value. @param text hex. @param b1 reader value. @param b2 reader value.
 * @param b3 reader value. @param b4 reader value. @param b5 reader value.
 * @param b6 reader value. @param b7 reader value. @param data hex.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetDateTime(int first, const char* text, int b1, int b2, int b3, int b4, int b5,
                                               int b6, int b7, const char* data);
/** Reads the reader's date and time.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL GetDateTime(void);
/** Makes the reader keep the configuration set.
 * @param value reader value.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL CommitConfiguration(int value);
/** Sets the status LED (simple command 0x4D).
 * @param state the LED state, sent as its low byte.
 * @return the response text; on failure an empty text, the reason in GetResultCode. */
DRAVIK_API const char* DRAVIK_CALL SetLEDState(int state);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* DRAVIK_H */
