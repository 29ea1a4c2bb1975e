/*
 * watch_swipes - the smallest complete libdravik application: lists the card readers
 * present, opens one and prints every card swiped on it until Ctrl-C (or until COUNT
 * cards were read).
 *
 *   watch_swipes [DEVICE [COUNT]]     DEVICE is a text GetDeviceList gave; "" (the
 *                                     default) opens the last USB reader of the list
 *
 * Build it against an installed libdravik with either of:
 *   cc watch_swipes.c $(pkg-config --cflags --libs dravik) -o watch_swipes
 *   cmake -S . -B build && cmake --build build      (CMakeLists.txt beside this file)
 * Try it without a reader:
 *   DRAVIK_SIMULATOR=wardel DRAVIK_SIMULATOR_SWIPES=1000 ./watch_swipes
 */
#include <dravik.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* A short wait between looks at the flags the callbacks and Ctrl-C set. */
#ifdef _WIN32
#include <windows.h>
static void pause_briefly(void) { Sleep(50); }
#else
static void pause_briefly(void) {
  struct timespec pause = {0, 50 * 1000 * 1000};
  nanosleep(&pause, NULL);
}
#endif

static atomic_int cards_read;
static volatile sig_atomic_t interrupted;

/* Runs on a library thread of its own for each card; the text is valid only during the call. */
static void DRAVIK_CALL on_card(const char* card_data) {
  printf("card %d: %s\n", atomic_fetch_add(&cards_read, 1) + 1, card_data);
  fflush(stdout);
}

static void DRAVIK_CALL on_connection(int state) {
  printf("reader %s\n", state ? "connected" : "disconnected");
  fflush(stdout);
}

static void on_interrupt(int signal_number) {
  (void)signal_number;
  interrupted = 1;
}

int main(int argc, char** argv) {
  const char* device = argc > 1 ? argv[1] : "";
  const int wanted = argc > 2 ? atoi(argv[2]) : 0;
  const char* list;
  int result;

  printf("libdravik %s\n", GetSDKVersion());
  list = GetDeviceList();
  if (list[0] == '\0') {
    fprintf(stderr, "watch_swipes: no card readers found; plug one in (see the README for device access), "
                    "or set DRAVIK_SIMULATOR=wardel to try a simulated one\n");
    return 1;
  }
  printf("readers: %s\n", list);

  OnDeviceConnectionStateChanged(on_connection);
  OnDataReceived(on_card);
  result = OpenDevice(device);
  if (result != 0) {
    fprintf(stderr, "watch_swipes: cannot open \"%s\" (result code %d); give one of the readers listed\n", device,
            result);
    return 1;
  }
  printf("opened %s; swipe a card (Ctrl-C ends)\n", GetDeviceName());
  fflush(stdout);

  signal(SIGINT, on_interrupt);
  signal(SIGTERM, on_interrupt);
  while (!interrupted && (wanted <= 0 || atomic_load(&cards_read) < wanted)) pause_briefly();

  CloseDevice(); /* no callback runs once this returns */
  return 0;
}
