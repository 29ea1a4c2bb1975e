// A connection module serving simulated Bluetooth LE and serial-framed readers through the
// module contract of dravik_module.h. It is built as "DravikBLE.so", so a library whose
// module directory holds it finds it where it looks for the Bluetooth LE module.
//
// Its readers are named in DRAVIK_SIMULATOR beside the simulated HID readers:
//   ble-pravex    a Pravex on Bluetooth LE (kind 12), "BLE://SIMBLEPRAVEX1"
//   ble-ombrix    an Ombrix on Bluetooth LE (kind 36), "BLE://SIMBLEOMBRIX1"
//   ble-tkesper   a tKesper on Bluetooth LE (kind 36), "BLE://SIMBLETKESPER1"
//   serial-sabrel a Sabrel family reader with serial framing (kind 16), "Serial://SIM=SIMSERIALSABREL1"
// The functions CardSim... below drive them (tests reach them with dlsym).
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dravik/connections/reader_identity.h"
#include "dravik/include/dravik_module.h"
#include "tools/card-sim/simulated_readers.h"

namespace {

using cardsim::Bytes;

enum class Transport { kBluetooth, kSerial };

// One simulated reader as the module shows it: text is the name that FindReader matches, and every
// connection to the reader shares its device.
struct ModuleReader {
  std::string text;
  int kind;
  Transport transport;
  std::uint8_t service_last = 0;  // last byte of the service identifier (kind 36)
  std::shared_ptr<cardsim::SimpleFrameReader> device;
};

// The reader list is built once and never changed after that; the mutex guards only global_flag.
struct Catalogue {
  std::mutex mutex;
  std::vector<ModuleReader> readers;
  std::int32_t global_flag = 0;
};

// The path is "/sim/module/" followed by the serial number, and the vendor is the library's
// default vendor; the product id and name depend on the kind of reader.
dravik::HidDeviceInfo Info(const std::string& serial, std::uint16_t product_id, const char* product) {
  dravik::HidDeviceInfo info;
  info.path = "/sim/module/" + serial;
  info.vendor_id = dravik::kDefaultReaderVendorId;
  info.product_id = product_id;
  info.serial_number = serial;
  info.product_name = product;
  return info;
}

std::vector<ModuleReader> MakeReaders() {
  std::vector<ModuleReader> readers;
  {
    // Read once, when Readers() is first called; later changes to DRAVIK_SIMULATOR are not seen.
    const char* names = std::getenv("DRAVIK_SIMULATOR");
    std::string list = names != nullptr ? names : "";
    std::map<std::string, int> counts;
    std::size_t start = 0;
    // The test is <= so that the name after the last comma, or a whole list without commas, is
    // handled too; an empty variable gives one empty name, which matches no reader.
    while (start <= list.size()) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      std::string name;
      // Spaces are dropped and letters lowered, so " BLE-Ombrix " matches "ble-ombrix".
      for (std::size_t i = start; i < comma; ++i)
        if (!std::isspace(static_cast<unsigned char>(list[i])))
          name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(list[i]))));
      start = comma + 1;
      const dravik::HidReportLengths lengths{65, 1024};
      // The serial number is "SIM", then the name's letters and digits in upper case, then a count
      // kept per name: the second ble-ombrix becomes SIMBLEOMBRIX2.
      const std::string serial = [&] {
        std::string upper;
        for (char c : name)
          if (std::isalnum(static_cast<unsigned char>(c))) upper.push_back(static_cast<char>(std::toupper(c)));
        return "SIM" + upper + std::to_string(++counts[name]);
      }();
      // Names not handled here, such as those of the HID readers, add no reader.
      if (name == "ble-pravex") {
        readers.push_back({"BLE://" + serial, DRAVIK_KIND_BLE_PRAVEX, Transport::kBluetooth, 0,
                                std::make_shared<cardsim::PravexReader>(Info(serial, 0x18, "Pravex"), lengths, 1)});
      } else if (name == "ble-ombrix" || name == "ble-tkesper") {
        const bool ombrix = name == "ble-ombrix";
        // service_last is 0x03 for an Ombrix and 0x04 for a tKesper; EnumDevices puts it in the
        // last byte of the service id.
        readers.push_back({"BLE://" + serial, DRAVIK_KIND_BLE_SERVICE, Transport::kBluetooth,
                                static_cast<std::uint8_t>(ombrix ? 0x03 : 0x04),
                                std::make_shared<cardsim::SabrelReader>(
                                    Info(serial, ombrix ? 0x119 : 0x11C, ombrix ? "Ombrix" : "tKesper"), lengths, 1)});
      } else if (name == "serial-sabrel") {
        readers.push_back({"Serial://SIM=" + serial, DRAVIK_KIND_SERIAL, Transport::kSerial, 0,
                                std::make_shared<cardsim::SabrelReader>(Info(serial, 0x19, "Ombrix"), lengths, 1)});
      }
    }
  }
  return readers;
}

Catalogue& Readers() {
  // A function-local static, so the list is built on the first call, and C++ makes that first
  // initialisation safe between threads.
  static Catalogue catalogue{{}, MakeReaders(), 0};
  return catalogue;
}

// Matches the exact serial number, or the whole reader text in any letter case; the pointer into
// the static list stays valid for the life of the process.
const ModuleReader* FindReader(const std::string& text_or_serial) {
  for (const ModuleReader& reader : Readers().readers) {
    if (reader.device->Info().serial_number == text_or_serial) return &reader;
    // Comparing the sizes first keeps std::equal from reading past the end of text_or_serial.
    if (reader.text.size() == text_or_serial.size() &&
        std::equal(reader.text.begin(), reader.text.end(), text_or_serial.begin(),
                   [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b)); }))
      return &reader;
  }
  return nullptr;
}

// One open connection: its reader thread hands input reports to the library.
struct Connection {
  // Points into the static catalogue; host is the connection's own copy of the library's
  // callbacks.
  const ModuleReader* reader;
  DravikHost host;
  // Atomic because Destroy sets it from another thread while Run reads it; ReadInput also receives
  // it, so a waiting read can end early.
  std::atomic<bool> stopping{false};
  std::thread thread;

  void Run() {
    Bytes buffer(1024);
    // Each ReadInput waits at most 20 ms, so a stop is noticed soon even when no input arrives.
    while (!stopping) {
      const int count = reader->device->ReadInput(buffer, std::chrono::milliseconds(20), stopping);
      if (count == dravik::kHidDeviceGone) {
        // After a lost device, the host gets lost once and the thread ends without sending any
        // further reports.
        host.lost(host.context);
        return;
      }
      // Zero or a negative count other than kHidDeviceGone means no input this time, so the loop
      // tries again.
      if (count <= 0) continue;
      Bytes report(buffer.begin(), buffer.begin() + count);
      // Serial framing carries a notification packet's payload length in two bytes.
      if (reader->transport == Transport::kSerial && report[0] == 2 && report.size() >= 9) {
        report[1] = static_cast<std::uint8_t>((report.size() - 9) >> 8);
        report[2] = static_cast<std::uint8_t>((report.size() - 9) & 0xFF);
      }
      host.report(host.context, report.data(), report.size());
    }
  }
};

// Returns 0 on success and 255 on failure; the data is copied into a zero-filled 65-byte feature
// report, so shorter writes are padded.
std::int32_t Write(void* object, const std::uint8_t* data, std::size_t length, std::int32_t /*mode*/) {
  auto* connection = static_cast<Connection*>(object);
  // Anything longer than the 65-byte report is refused.
  if (data == nullptr || length == 0 || length > 65) return 255;
  Bytes report(65, 0);
  std::memcpy(report.data(), data, length);
  if (connection->reader->device->SetFeature(report) < 0) return 255;
  // A Bluetooth LE Sabrel tells that its response is ready with a two-byte report 01 01.
  if (connection->reader->transport == Transport::kBluetooth && connection->reader->kind == DRAVIK_KIND_BLE_SERVICE)
    connection->reader->device->PushInput({0x01, 0x01});
  return 0;
}

// Returns 0 on success and 255 on failure; it sets *length to the count of bytes copied and
// silently cuts the answer to fit the caller's buffer.
std::int32_t Read(void* object, std::uint8_t* buffer, std::size_t* length) {
  auto* connection = static_cast<Connection*>(object);
  if (buffer == nullptr || length == nullptr || *length == 0) return 255;
  Bytes report(1024, 0);
  // The caller names the feature report it wants in the first byte of buffer.
  report[0] = buffer[0];
  const int count = connection->reader->device->GetFeature(report);
  if (count <= 0) return 255;
  // Bluetooth LE reads carry no report ID; serial responses come behind the byte 0x73.
  Bytes answer;
  if (connection->reader->transport == Transport::kSerial) answer.push_back(0x73);
  answer.insert(answer.end(), report.begin() + 1, report.begin() + count);
  // A serial report that GetFeature returns as 10 bytes becomes 0x73 plus 9 bytes; with *length at
  // 4, only the first 4 of those are copied.
  const std::size_t stored = std::min(*length, answer.size());
  std::memcpy(buffer, answer.data(), stored);
  *length = stored;
  return 0;
}

// The steps run in this order: set stopping, wake the device so a waiting ReadInput returns, join
// the thread, then delete; deleting before the join would free the Connection while Run still uses
// it.
void Destroy(void* object) {
  auto* connection = static_cast<Connection*>(object);
  connection->stopping = true;
  connection->reader->device->WakeReaders();
  if (connection->thread.joinable()) connection->thread.join();
  delete connection;
}

// The first field carries the size of the struct.
const DravikConnectionOps kOps{sizeof(DravikConnectionOps), &Write, &Read, &Destroy};

}  // namespace

extern "C" {

DRAVIK_MODULE_EXPORT std::uint32_t DravikModuleContractVersion(void) { return DRAVIK_MODULE_CONTRACT_VERSION; }

DRAVIK_MODULE_EXPORT std::int32_t EnumDevices(DravikEnumCallback callback, void* context) {
  // Without a callback, no reader is reported.
  if (callback == nullptr) return 0;
  std::int32_t reported = 0;
  for (const ModuleReader& reader : Readers().readers) {
    // Unplugged readers stay out of the list until they are replugged.
    if (reader.device->Unplugged()) continue;
    DravikDeviceDescription description{};
    description.size = sizeof description;
    description.kind = reader.kind;
    // Serial readers get 1; the others get 0x3E7A in the low 16 bits and the product id in the
    // high 16, so product id 0x119 gives 0x01193E7A.
    description.detail = reader.kind == DRAVIK_KIND_SERIAL ? 1u : 0x3E7Au | (std::uint32_t{reader.device->Info().product_id} << 16);
    if (reader.kind == DRAVIK_KIND_BLE_SERVICE) {
      std::copy(dravik::kDefaultReaderServiceIdBase.begin(), dravik::kDefaultReaderServiceIdBase.end(),
                description.service_id);
      // Bytes 14 and 15 of the default service id become 01 and the reader's own last byte.
      description.service_id[14] = 0x01;
      description.service_id[15] = reader.service_last;
    }
    // These strings point into the static catalogue, so they outlive the callback.
    description.serial_number = reader.device->Info().serial_number.c_str();
    description.scheme = reader.transport == Transport::kSerial ? "Serial://" : "BLE://";
    description.product_name = reader.device->Info().product_name->c_str();
    // Counted before the callback, so a reader whose callback stops the enumeration is still in
    // the returned count.
    ++reported;
    if (callback(context, reader.text.c_str(), &description) != 0) break;
  }
  return reported;
}

DRAVIK_MODULE_EXPORT std::int32_t OpenConnection(const char* text, const DravikHost* host,
                                                 DravikModuleConnection* connection) {
  // Returns 0 on failure and 1 on success; both host callbacks must be present, because Run calls
  // them without checking.
  if (text == nullptr || host == nullptr || connection == nullptr || host->report == nullptr || host->lost == nullptr)
    return 0;
  const ModuleReader* reader = FindReader(text);
  if (reader == nullptr || reader->device->Unplugged()) return 0;
  // The host is copied by value, so the caller's DravikHost need not outlive this call.
  auto* opened = new Connection{reader, *host, {}, {}};
  opened->thread = std::thread(&Connection::Run, opened);
  // From here the library holds the connection; only Destroy, reached through kOps, frees it.
  connection->ops = &kOps;
  connection->object = opened;
  return 1;
}

// Kept under the catalogue mutex; tests read it back through CardSimGlobalFlag.
DRAVIK_MODULE_EXPORT void SetGlobalFlag(std::int32_t flag) {
  const std::lock_guard lock(Readers().mutex);
  Readers().global_flag = flag;
}

// Control of the simulated readers, by serial number (for example "SIMBLEOMBRIX1").
DRAVIK_MODULE_EXPORT std::int32_t CardSimGlobalFlag(void) {
  const std::lock_guard lock(Readers().mutex);
  return Readers().global_flag;
}

DRAVIK_MODULE_EXPORT std::int32_t CardSimSwipe(const char* serial, const std::uint8_t* card_report, std::size_t length) {
  const ModuleReader* reader = serial != nullptr ? FindReader(serial) : nullptr;
  // A null card_report is accepted only with length 0, which gives an empty swipe.
  if (reader == nullptr || (card_report == nullptr && length > 0)) return 0;
  reader->device->Swipe(Bytes(card_report, card_report + length));
  return 1;
}

DRAVIK_MODULE_EXPORT std::int32_t CardSimNotify(const char* serial, std::uint16_t id, const std::uint8_t* data,
                                                std::size_t length) {
  const ModuleReader* reader = serial != nullptr ? FindReader(serial) : nullptr;
  // Only Sabrel devices take notifications, so a Pravex serial number gets 0.
  auto sabrel = reader != nullptr ? std::dynamic_pointer_cast<cardsim::SabrelReader>(reader->device) : nullptr;
  if (!sabrel || (data == nullptr && length > 0)) return 0;
  sabrel->Notify(id, Bytes(data, data + length));
  return 1;
}

DRAVIK_MODULE_EXPORT std::int32_t CardSimSetAnswer(const char* serial, const std::uint8_t* command,
                                                   std::size_t command_length, std::uint8_t status,
                                                   const std::uint8_t* data, std::size_t length) {
  const ModuleReader* reader = serial != nullptr ? FindReader(serial) : nullptr;
  // Null data is accepted only with length 0, which gives an empty answer.
  if (reader == nullptr || command == nullptr || command_length == 0 || (data == nullptr && length > 0)) return 0;
  reader->device->SetAnswer(Bytes(command, command + command_length), status, Bytes(data, data + length));
  return 1;
}

DRAVIK_MODULE_EXPORT std::int32_t CardSimUnplug(const char* serial) {
  const ModuleReader* reader = serial != nullptr ? FindReader(serial) : nullptr;
  if (reader == nullptr) return 0;
  // An unplugged reader is left out of EnumDevices and refused by OpenConnection until
  // CardSimReplug.
  reader->device->Unplug();
  return 1;
}

DRAVIK_MODULE_EXPORT std::int32_t CardSimReplug(const char* serial) {
  const ModuleReader* reader = serial != nullptr ? FindReader(serial) : nullptr;
  if (reader == nullptr) return 0;
  reader->device->Replug();
  return 1;
}

}  // extern "C"
