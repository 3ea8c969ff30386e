#include "plugins/renderdx/QMIMGLoader.h"

#include <strings.h>

IQMIMGLoader* QMIMG_LoaderFor(const CQMString& name, QMRESULT& result) {
  const int dot = name.ReverseFind('.');
  const char* ext = dot >= 0 ? name.GetAt(dot + 1) : "";
  result = QM_OK;
  if (strcasecmp(ext, "TGA") == 0) return &QMIMG_TargaLoader();
  if (strcasecmp(ext, "JPG") == 0) return &QMIMG_JpegLoader();
  result = QM_E_FILETYPE;
  return nullptr;
}
