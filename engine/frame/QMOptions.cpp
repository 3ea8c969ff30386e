/*
 * Moves the option fields between memory and a text file of quoted key-value pairs, read and
 * written through a drive. LoadOptions reads each pair as a string with CQMTextParser and converts
 * the value itself. BuildText writes every number as a quoted string through QMFormatKeyValue, so
 * each method can read what the other writes. SaveOptions hands BuildText's whole text to the
 * drive in one write.
 */
#include "engine/frame/QMOptions.h"

#include "engine/frame/QMTextParser.h"

void CQMOptions::LoadOptions(IQMIODrive* drive, const CQMIOPath& folder, const CQMString& name) {
  CQMTextParser parser;
  if (parser.SetSource(drive, folder) != QMTP_OK || parser.OpenFile(name) != QMTP_OK) return;

  CQMString key;
  CQMString value;
  // Values are read as quoted strings, matching BuildText. A pair with an unquoted value or no
  // closing ';' ends the loop.
  while (parser.ReadKeyValue(key, &value, QMTP_TYPE_STRING) == QM_OK) {
    std::uint32_t u = 0;
    std::int32_t i = 0;
    // Unknown keys are skipped, and a value that does not convert keeps the field's previous
    // value. Fullscreen is true only for exactly "1", while WindowMaximized is true for any
    // nonzero number, so "2" turns the first off and the second on.
    if (key == "Fullscreen") {
      fullscreen_ = value == "1";
    } else if (key == "WindwosPosX") {
      if (value.ToInt(i)) posX_ = i;
    } else if (key == "WindwosPosY") {
      if (value.ToInt(i)) posY_ = i;
    } else if (key == "WindwosSizeX") {
      if (value.ToUnsigned(u)) sizeX_ = u;
    } else if (key == "WindwosSizeY") {
      if (value.ToUnsigned(u)) sizeY_ = u;
    } else if (key == "MusicVolume") {
      if (value.ToUnsigned(u)) musicVolume_ = u;
    } else if (key == "SoundVolume") {
      if (value.ToUnsigned(u)) soundVolume_ = u;
    } else if (key == "WindowMaximized") {
      if (value.ToUnsigned(u)) maximized_ = u != 0;
    }
  }
  parser.CloseFile();
}

CQMString CQMOptions::BuildText() const {
  const struct {
    const char* key;
    std::int64_t value;
  } fields[] = {
      {"Fullscreen", fullscreen_ ? 1 : 0},
      {"WindwosPosX", posX_},
      {"WindwosPosY", posY_},
      {"WindwosSizeX", sizeX_},
      {"WindwosSizeY", sizeY_},
      {"WindowMaximized", maximized_ ? 1 : 0},
      {"MusicVolume", musicVolume_},
      {"SoundVolume", soundVolume_},
  };
  CQMString text("");
  for (const auto& f : fields) {
    // Every value is written as "%d", the unsigned fields included.
    const CQMString value = CQMString::Format("%d", static_cast<int>(f.value));
    CQMString line;
    QMFormatKeyValue(line, f.key, &value, QMTP_TYPE_STRING);
    text.Append(line);
  }
  return text;
}

QMRESULT CQMOptions::SaveOptions(IQMIODrive* drive, const CQMIOPath& folder,
                                 const CQMString& name) const {
  if (!drive) return QM_E_OPENFILE;
  const CQMString text = BuildText();
  if (drive->WriteFile(folder, name, text.GetText(), static_cast<std::uint32_t>(text.GetLength())) !=
      QMIO_OK) {
    return QM_E_OPENFILE;
  }
  return QM_OK;
}
