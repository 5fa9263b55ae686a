/*
 * Translates names between UTF-16 and the byte strings of the DOS view. FormOf converts a name
 * where it can and otherwise hands out an alias, which it records in both directions; NameOf reads
 * that record, so an alias resolves only after FormOf has made it.
 */
#include "platform/windows/dos_view/name_forms.h"

#include "build_limits.h"
#include "platform/shared/code_page_437.h"

namespace windows {
namespace {
constexpr char kAliasMark = '|';

// The name's own DOS form; false where code page 437 cannot carry it.
bool CarriedForm(const std::wstring& name, std::string& form) {
  // A name too long for the DOS side gets an alias as well, not a shortened form.
  if (name.empty() || name[0] == L'.' || name.size() > kFileNameCapacity)
    return false;
  for (const wchar_t c : name) {
    uint8_t code = 0;
    if ((c >= 0xD800 && c <= 0xDFFF) || !HostCharacterToCodePage437(c, &code) ||
        code < 0x20 || code == 0x7F)
      return false;
    form += static_cast<char>(code);
  }
  return true;
}
}  // namespace

std::wstring WideFromCodePage437(const std::string& text) {
  std::wstring wide;
  for (const char c : text) {
    char utf8[4];
    const int length = CodePage437ToUtf8(static_cast<uint8_t>(c), utf8);
    uint32_t codePoint = static_cast<uint8_t>(c);
    DecodeUtf8(std::string_view(utf8, length), 0, codePoint);
    wide += static_cast<wchar_t>(codePoint);
  }
  return wide;
}

std::string NameForms::FormOf(const std::string& directory,
                              const std::wstring& name) {
  std::string form;
  if (CarriedForm(name, form)) return form;
  Aliases& aliases = aliases_[directory];
  const auto known = aliases.formOf.find(name);
  if (known != aliases.formOf.end()) return known->second;
  // The third such name in a directory becomes "|3". Aliases are never removed, so the count
  // cannot give a number twice. The assignment also drops whatever CarriedForm had converted
  // before it gave up.
  form = kAliasMark + std::to_string(aliases.formOf.size() + 1);
  aliases.formOf[name] = form;
  aliases.nameOf[form] = name;
  return form;
}

bool NameForms::NameOf(const std::string& directory, const std::string& form,
                       std::wstring& name) const {
  // A form without the mark is only converted; whether such a file exists is not checked.
  if (form.empty() || form[0] != kAliasMark) {
    name = WideFromCodePage437(form);
    return true;
  }
  const auto aliases = aliases_.find(directory);
  if (aliases == aliases_.end()) return false;
  const auto found = aliases->second.nameOf.find(form);
  if (found == aliases->second.nameOf.end()) return false;
  name = found->second;
  return true;
}

}  // namespace windows
