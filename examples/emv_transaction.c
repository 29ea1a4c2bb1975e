/*
 * emv_transaction - an EMV transaction on a card reader, driven entirely by libdravik's
 * callbacks: the reader reports each step (status, display messages, the menu of
 * applications, the ARQC, the result) as a notification; the callbacks print it and answer
 * the two questions the reader asks (which application, and the acquirer's response).
 *
 *   emv_transaction [AMOUNT [DEVICE]]    AMOUNT in minor units (default 1500, that is 15.00);
 *                                        DEVICE a text GetDeviceList gave ("" the last USB reader)
 *
 * The exit status is 0 when the reader gave a result, 1 otherwise.
 * Build it as watch_swipes.c beside it; try it without a reader:
 *   DRAVIK_SIMULATOR=sabrel ./emv_transaction
 */
#include <dravik.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

/* A short wait between looks at the flags the callbacks set. */
#ifdef _WIN32
#include <windows.h>
static void pause_briefly(void) { Sleep(50); }
#else
static void pause_briefly(void) {
  struct timespec pause = {0, 50 * 1000 * 1000};
  nanosleep(&pause, NULL);
}
#endif

/* The first application of the menu, and an approval ("8A" authorisation response code
   "00"); a real application asks its cardholder and its acquirer. */
#define SELECTED_ITEM 0
#define ACQUIRER_APPROVAL "8A023030"
#define PATIENCE_SECONDS 60

static atomic_int finished;

/* Each callback runs on a short-lived library thread of its own, and callbacks of successive
   steps may overlap: each prints one whole line. The texts are valid only during the call. */
static void DRAVIK_CALL on_status(const char* hex) { printf("transaction status: %s\n", hex); }

static void DRAVIK_CALL on_display(const char* hex) { printf("display message: %s\n", hex); }

/* The reader asks which application to use. Callbacks may call the library, so the answer
   goes back from here. */
static void DRAVIK_CALL on_selection(const char* hex) {
  int result;
  SetUserSelectionResult(0, SELECTED_ITEM);
  result = GetResultCode();
  printf("user selection request: %s; answered item %d: %s\n", hex, SELECTED_ITEM, GetResultText(result));
}

/* The reader asks the acquirer (the bank) to authorise the transaction. */
static void DRAVIK_CALL on_arqc(const char* hex) {
  int result;
  SetAcquirerResponse(ACQUIRER_APPROVAL);
  result = GetResultCode();
  printf("ARQC: %s; answered %s: %s\n", hex, ACQUIRER_APPROVAL, GetResultText(result));
}

static void DRAVIK_CALL on_result(const char* hex) {
  printf("transaction result: %s\n", hex);
  atomic_store(&finished, 1);
}

static void DRAVIK_CALL on_connection(int state) {
  int running = 0;
  if (state == 0 && atomic_compare_exchange_strong(&finished, &running, -1)) printf("the reader went away\n");
}

/* CloseDevice waits for the callbacks still running, so none prints after it; it would also
   report the closed connection, which is no news here. */
static void close_reader(void) {
  OnDeviceConnectionStateChanged(NULL);
  CloseDevice();
}

int main(int argc, char** argv) {
  const char* amount = argc > 1 ? argv[1] : "1500";
  const char* device = argc > 2 ? argv[2] : "";
  int result;
  time_t deadline;

  OnTransactionStatus(on_status);
  OnDisplayMessageRequest(on_display);
  OnUserSelectionRequest(on_selection);
  OnARQCReceived(on_arqc);
  OnTransactionResult(on_result);
  OnDeviceConnectionStateChanged(on_connection);

  if (OpenDevice(device) != DRAVIK_OK) {
    fprintf(stderr, "no card reader opened; the readers present: \"%s\"\n", GetDeviceList());
    return 1;
  }
  if (IsDeviceEMV() != 1) {
    fprintf(stderr, "%s does not run EMV transactions; name an EMV reader as DEVICE\n", GetDeviceName());
    close_reader();
    return 1;
  }
  /* Amount, cash-back amount and the currency code 0840; the other arguments are the
     reader's options, 0 for a plain purchase. */
  StartTransaction(0, 0, 0, amount, 0, "0", "0840", 0);
  result = GetResultCode();
  if (result != DRAVIK_OK) {
    fprintf(stderr, "the transaction did not start: %s\n", GetResultText(result));
    close_reader();
    return 1;
  }
  printf("transaction of %s started on %s\n", amount, GetDeviceName());

  deadline = time(NULL) + PATIENCE_SECONDS;
  while (atomic_load(&finished) == 0 && time(NULL) < deadline) pause_briefly();
  if (atomic_load(&finished) == 0) {
    fprintf(stderr, "no result within %d seconds; cancelling\n", PATIENCE_SECONDS);
    CancelTransaction();
  }
  close_reader();
  return atomic_load(&finished) == 1 ? 0 : 1;
}
