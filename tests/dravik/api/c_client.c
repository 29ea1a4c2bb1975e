/* Uses libdravik as an application written in C does: the public header and the library. */
#include <stdio.h>
#include <string.h>

#include "dravik.h"

static void DRAVIK_CALL on_connection(int state) { (void)state; }
static void DRAVIK_CALL on_error(const char* text) { (void)text; }
static void DRAVIK_CALL on_notification(unsigned short id, const char* hex_data) {
  (void)id;
  (void)hex_data;
}

int main(void) {
  const char* version = GetSDKVersion();
  const char* response;
  if (version == NULL || strlen(version) < 7) {
    fprintf(stderr, "GetSDKVersion gave no version\n");
    return 1;
  }
  {
    const char* devices = DravusGetDeviceList();
    if (strncmp(devices, "HID://", 6) != 0 || strcmp(devices, GetDeviceList()) != 0) {
      fprintf(stderr, "the device list \"%s\" names no simulated reader\n", devices);
      return 1;
    }
  }
  OnDeviceConnectionStateChanged(on_connection);
  OnError(on_error);
  OnNotifcationDataEx(NULL, on_notification);
  if (OpenDevice("") != 0) {
    fprintf(stderr, "OpenDevice found no simulated reader (is DRAVIK_SIMULATOR set?)\n");
    return 1;
  }
  response = SendCommand("0003");
  if (strcmp(response, "53494d57415244454c31") != 0) { /* "SIMWARDEL1" */
    fprintf(stderr, "SendCommand(\"0003\") gave \"%s\"\n", response);
    return 1;
  }
  {
    /* No card was read: the card data functions link and answer "none". */
    DravikCardData record;
    char separated[64] = "";
    int product_id = 0;
    if (DravusGetCardData(&record) != 1 || GetTrack1()[0] != '\0' || DravusGetCardDataStr(separated, NULL) != 3 ||
        *DravusGetPID(&product_id) != 0x11 || sizeof record != 5952) {
      fprintf(stderr, "the card data functions answered as if a card had been read\n");
      return 1;
    }
  }
  /* The EMV functions link; a swipe reader is no EMV reader and refuses a start that does not fit. */
  StartTransaction(0, 0, 0, "1234567890123", 0, "0", "0840", 0);
  if (IsDeviceEMV() != 0 || GetResultCode() != 3 || GetTransactionProgress(0)[0] != '\0' ||
      strncmp(GetTLVPayload(), "FA", 2) != 0) {
    fprintf(stderr, "the EMV functions answered wrongly for a swipe reader\n");
    return 1;
  }
  {
    /* The card data of the Dravus family: nothing read yet. */
    char track[128] = "";
    int length = (int)sizeof track;
    ClearCardDataEx(NULL);
    DravusGetTrack2(track, &length);
    if (track[0] != '\0') {
      fprintf(stderr, "DravusGetTrack2 gave \"%s\" before any swipe\n", track);
      return 1;
    }
  }
  if (CloseDevice() != 0) {
    fprintf(stderr, "CloseDevice failed\n");
    return 1;
  }
  SendCommand("0003");
  if (GetResultCode() != 5) {
    fprintf(stderr, "a command after CloseDevice gave result %d, not 5 (no device)\n", GetResultCode());
    return 1;
  }
  printf("libdravik %s\n", version);
  return 0;
}
