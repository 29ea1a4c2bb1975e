/*
 * Builds the configuration report as "label = value" lines. The core fields come first, and image
 * types add the extended settings between SWC and HW, each shown only when its presence flag is
 * set. The tessel string always comes last, and ConfigurationReportPage relies on that. Secret
 * values are hidden by the masked helper unless show_secrets is set.
 */
#include "ovitra/document/report_lines.h"

#include "ovitra/tessel/tessel.h"

namespace ovitra {
namespace {

void AddImageLines(const ReaderConfiguration& c, const SettingPresence& presence, bool show_secrets,
                   std::vector<std::string>& lines) {
  const auto masked = [&](const std::string& secret) {
    // Masks length-preserving: "abc" becomes "***", so the report still shows how long a password
    // is.
    return show_secrets ? secret : std::string(secret.size(), '*');
  };
  const ExtendedSettingValues& v = c.settings;
  const auto text = [&](int n) { return v.Text(n); };
  // Source bytes are shown by their mode name, not as numbers.
  const auto mode = [&](int n) { return std::string(IpModeName(v.Source(n))); };

  // SWD and SWE are listed for every image type, whatever their flags; SWF and SWI depend on
  // theirs.
  lines.push_back("SWD = " + c.SWD);
  lines.push_back("SWE = " + c.SWE);
  if (presence.Has(SettingPresence::kSwf)) lines.push_back("SWF = " + c.SWF);
  if (presence.Has(SettingPresence::kSwi)) lines.push_back("SWI = " + c.SWI);

  namespace s = setting;
  // The whole network block hangs on the MICR IP Address Fixed flag alone; the other eleven lines
  // follow it unconditionally.
  if (presence.Has(s::kMicrIpAddressFixed)) {
    lines.push_back("MICR IP Address Fixed = " + text(s::kMicrIpAddressFixed));
    lines.push_back("MICR IP Address Source = " + mode(s::kMicrIpAddressSource));
    lines.push_back("MICR IP Mask Fixed = " + text(s::kMicrIpMaskFixed));
    lines.push_back("MICR IP Mask Source = " + mode(s::kMicrIpMaskSource));
    lines.push_back("Router IP Address Fixed = " + text(s::kRouterIpAddressFixed));
    lines.push_back("Router IP Address Source = " + mode(s::kRouterIpAddressSource));
    lines.push_back("FTP IP Address Fixed = " + text(s::kFtpIpAddressFixed));
    lines.push_back("FTP IP Address Source = " + mode(s::kFtpIpAddressSource));
    lines.push_back("FTP User ID Fixed = " + text(s::kFtpUserIdFixed));
    lines.push_back("FTP User ID Source = " + mode(s::kFtpUserIdSource));
    lines.push_back("FTP Password Fixed = " + masked(text(s::kFtpPasswordFixed)));
    lines.push_back("FTP Password Source = " + mode(s::kFtpPasswordSource));
  }
  // The array order is the report order, and it differs from the file order in kVersionedRows.
  const struct {
    int number;
    const char* label;
    bool is_source;
    bool is_secret;
  } kSingles[] = {
      {s::kFileName, "File Name = ", false, false},
      {s::kDns1Address, "DNS 1 Address Fixed = ", false, false},
      {s::kDns2Address, "DNS 2 Address Fixed = ", false, false},
      {s::kDnsSource, "DNS Address Source = ", true, false},
      {s::kFtpFileDir, "FTP File Directory = ", false, false},
      {s::kPhoneNumber, "Phone = ", false, false},
      {s::kUserId, "User ID = ", false, false},
      {s::kUserPassword, "User Password = ", false, true},
  };
  for (const auto& single : kSingles) {
    if (!presence.Has(static_cast<std::size_t>(single.number))) continue;
    // A source takes precedence over a secret; no row here sets both.
    const std::string value = single.is_source   ? mode(single.number)
                              : single.is_secret ? masked(text(single.number))
                                                 : text(single.number);
    lines.push_back(single.label + value);
  }
  // The first snippet the reader lacks ends the list.
  for (int i = 0; i < s::kSnippetCount && presence.Has(static_cast<std::size_t>(s::kSnippet0 + i)); ++i) {
    lines.push_back("Snippet " + std::to_string(i) + " = " + text(s::kSnippet0 + i));
  }
  if (presence.Has(s::kMinLength)) {
    lines.push_back("MinLen, MinHt, MaxLen, MaxHt = " + text(s::kMinLength) + "," + text(s::kMinHeight) + "," +
                    text(s::kMaxLength) + "," + text(s::kMaxHeight));
  }
  if (presence.Has(s::kMicrThreshold)) lines.push_back("MICR Threshold = " + text(s::kMicrThreshold));
  if (presence.Has(s::kMicrAmpScale)) lines.push_back("MICR Amp Scale = " + text(s::kMicrAmpScale));
  if (presence.Has(s::kModemInit)) lines.push_back("Modem Init = " + text(s::kModemInit));
}

}  // namespace

std::vector<std::string> ConfigurationReportLines(const ReaderConfiguration& c, const SettingPresence& presence,
                                                  bool show_secrets) {
  std::vector<std::string> lines;
  lines.push_back("MICR Type = " + std::string(MicrTypeName(c.micr_type)));
  lines.push_back(std::string("Download Option = ") +
                  (c.download_option == kDownloadOnlyFormatTessel ? "Only Format/Tessel" : "All"));
  lines.push_back("SWA = " + c.SWA);
  lines.push_back("SWB = " + c.SWB);
  lines.push_back("SWC = " + c.SWC);
  // Image lines go between SWC and HW, so non-image reports list only the core fields.
  if (IsImage(c.micr_type)) AddImageLines(c, presence, show_secrets, lines);
  lines.push_back("HW = " + c.HW);
  lines.push_back("FC = " + c.FC);
  // Must stay last: ConfigurationReportPage takes the last line as the tessel string.
  lines.push_back("Tessel String = " + SpacedTessel(c.tessel));
  return lines;
}

}  // namespace ovitra
