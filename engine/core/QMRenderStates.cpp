/*
 * Holds the name tables behind the render-state vocabulary: arrays read by code through
 * QMRC_NameOf, and texture-stage lists of name/value pairs searched by QMFindNameByValue. Each
 * array must keep the order of its enum, since the position of a name is its code. The lists can
 * hold gaps and flag values because they are searched, not indexed.
 */
#include "engine/core/QMRenderStates.h"

// The declared size QMRC_RS_COUNT rejects a twenty-first name at compile time, while a missing
// name would leave a null entry at the end.
const char* const QMRC_RenderStateNames[QMRC_RS_COUNT] = {
    "ZENABLE",          "ZWRITEENABLE",    "ZBIAS",          "LIGHTENABLE",
    "CULLMODE",         "FILLMODE",        "BLENDENABLE",    "BLENDOPERATION",
    "BLENDMODESRC",     "BLENDMODEDST",    "ALPHATESTENABLE", "ALPHAFUNCTION",
    "ALPHAREFERENCE",   "COLORVERTEXENABLE", "DIFFUSEMATERIALSOURCE", "SPECULARMATERIALSOURCE",
    "AMBIENTMATERIALSOURCE", "EMISSIVEMATERIALSOURCE", "TEXTUREFACTOR", "AMBIENT"};

const char* const QMRC_CullModeNames[4] = {"INVALID", "DISABLED", "CW", "CCW"};
const char* const QMRC_FillModeNames[4] = {"INVALID", "POINT", "WIREFRAME", "SOLID"};
const char* const QMRC_BlendOperationNames[6] = {"INVALID", "ADD", "SUBTRACT",
                                                 "REVSUBTRACT", "MIN", "MAX"};
const char* const QMRC_BlendFactorNames[14] = {
    "INVALID",      "ZERO",       "ONE",          "SRCCOLOR",    "INVSRCCOLOR",
    "SRCALPHA",     "INVSRCALPHA", "DESTALPHA",   "INVDESTALPHA", "DESTCOLOR",
    "INVDESTCOLOR", "SRCALPHASAT", "BOTHSRCALPHA", "BOTHINVSRCALPHA"};
const char* const QMRC_CompareFunctionNames[9] = {"INVALID", "NEVER",    "LESS",
                                                  "EQUAL",   "LESSEQUAL", "GREATER",
                                                  "NOTEQUAL", "GREATEREQUAL", "ALWAYS"};
// Material sources start at code 0, so this array has no INVALID slot.
const char* const QMRC_MaterialSourceNames[3] = {"MATERIAL", "COLOR1", "COLOR2"};

namespace {
const SQMNameValue kStageStates[] = {
    {"COLOROP", 0},   {"COLORARG1", 1}, {"COLORARG2", 2},     {"ALPHAOP", 3},
    {"ALPHAARG1", 4}, {"ALPHAARG2", 5}, {"TEXCOORDINDEX", 6}, {"TEXTURETRANSFORMSOURCE", 7}};
// Codes 6 and 9 to 11 have no entry, so looking one of them up fails with QM_E_FAIL.
const SQMNameValue kOperations[] = {
    {"INVALID", 0},     {"DISABLE", 1},   {"SELECTARG1", 2},        {"SELECTARG2", 3},
    {"MODULATE", 4},    {"MODULATE2X", 5}, {"ADD", 7},              {"ADDSIGNED", 8},
    {"BLENDDIFFUSEALPHA", 12}, {"BLENDTEXTUREALPHA", 13}, {"BLENDFACTORALPHA", 14}};
const SQMNameValue kArguments[] = {{"DIFFUSE", 0},  {"CURRENT", 1},     {"TEXTURE", 2},
                                   {"TFACTOR", 3},  {"SPECULAR", 4},    {"TEMP", 5},
                                   {"COMPLEMENT", 16}, {"ALPHAREPLICATE", 32}};
const SQMNameValue kTransformFlags[] = {{"DISABLE", 0}, {"COUNT1", 1}, {"COUNT2", 2},
                                        {"COUNT3", 3},  {"COUNT4", 4}, {"PROJECTED", 256}};
// A full coordinate index such as 0x10001 matches no entry; only its high half, 0x10000, finds
// VERTEX_NORMAL_TO_CAMERA_SPACE.
const SQMNameValue kCoordSources[] = {{"FROM_VERTEX", 0},
                                      {"VERTEX_NORMAL_TO_CAMERA_SPACE", 0x10000},
                                      {"VERTEX_POSITION_TO_CAMERA_SPACE", 0x20000},
                                      {"REFLECTION_VECTOR_TO_CAMERA_SPACE", 0x30000}};

// The count comes from the array type, so a list's count always equals its number of entries.
template <int N>
constexpr SQMNameValueList ListOf(const SQMNameValue (&entries)[N]) {
  return {entries, N};
}
}  // namespace

const SQMNameValueList QMRC_TextureStageStateTypeNames = ListOf(kStageStates);
const SQMNameValueList QMRC_TextureOperationNames = ListOf(kOperations);
const SQMNameValueList QMRC_TextureArgumentNames = ListOf(kArguments);
const SQMNameValueList QMRC_TextureTransformFlagNames = ListOf(kTransformFlags);
const SQMNameValueList QMRC_TexCoordSourceNames = ListOf(kCoordSources);

// The name is written only on a match, so after a failure it keeps its previous text. A negative
// count behaves like an empty list.
QMRESULT QMFindNameByValue(const SQMNameValue* list, int count, std::int32_t value, CQMString& name) {
  if (!list) return QM_E_NULLARG;
  for (int i = 0; i < count; ++i) {
    if (list[i].value == value) {
      name = list[i].name;
      return QM_OK;
    }
  }
  return QM_E_FAIL;
}

QMRESULT QMFindNameByValue(const SQMNameValueList& list, std::int32_t value, CQMString& name) {
  return QMFindNameByValue(list.entries, list.count, value, name);
}
