#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dravik {

// The named fields a track parser recognised ("AccountNumber", "Surname", "LicenseNumber", ...)
// and the card type it recognised ("ISO" or "AAMVA"; empty when no rule accepted the tracks).
class TrackFields {
public:
  // The field's text; empty when the field was not found.
  std::string Get(std::string_view name) const;
  bool Has(std::string_view name) const;
  void Set(std::string_view name, std::string value);
  const std::map<std::string, std::string, std::less<>>& All() const { return fields_; }

  const std::string& CardType() const { return card_type_; }
  void SetCardType(std::string type) { card_type_ = std::move(type); }

  void Clear();

private:
  std::map<std::string, std::string, std::less<>> fields_;
  std::string card_type_;
};

// Removes spaces, tabs, carriage returns and line feeds at both ends.
std::string_view TrimTrackText(std::string_view text);

// Cuts the text at every delimiter. Empty stretches (two delimiters in a row, or one at either
// end) give no piece; every other piece is trimmed, so a piece of blanks becomes an empty piece.
std::vector<std::string> SplitTrackText(std::string_view text, char delimiter);

// Drops the start sentinel and the end sentinel when they are present.
std::string_view StripSentinels(std::string_view text, char start, char end);

// The next `count` characters from `position`, fewer when the text is shorter, none past its end.
std::string_view TakeAt(std::string_view text, std::size_t position, std::size_t count = std::string_view::npos);

}  // namespace dravik
