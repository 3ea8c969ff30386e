// The engine's render-state vocabulary. Every value enumeration uses the
// graphics device's own codes, so values pass to the device unchanged; only
// the state identifiers are translated (by the renderer). The name tables
// give the upper-case names printed in the renderer's state logs.
#pragma once

#include "engine/core/QMResult.h"
#include "engine/core/QMString.h"

#include <cstdint>

enum EQMRCRenderStateTypes : std::int32_t {
  QMRC_RS_ZENABLE = 0,
  QMRC_RS_ZWRITEENABLE = 1,
  QMRC_RS_ZBIAS = 2,
  QMRC_RS_LIGHTENABLE = 3,
  QMRC_RS_CULLMODE = 4,
  QMRC_RS_FILLMODE = 5,
  QMRC_RS_BLENDENABLE = 6,
  QMRC_RS_BLENDOPERATION = 7,
  QMRC_RS_BLENDMODESRC = 8,
  QMRC_RS_BLENDMODEDST = 9,
  QMRC_RS_ALPHATESTENABLE = 10,
  QMRC_RS_ALPHAFUNCTION = 11,
  QMRC_RS_ALPHAREFERENCE = 12,
  QMRC_RS_COLORVERTEXENABLE = 13,
  QMRC_RS_DIFFUSEMATERIALSOURCE = 14,
  QMRC_RS_SPECULARMATERIALSOURCE = 15,
  QMRC_RS_AMBIENTMATERIALSOURCE = 16,
  QMRC_RS_EMISSIVEMATERIALSOURCE = 17,
  QMRC_RS_TEXTUREFACTOR = 18,
  QMRC_RS_AMBIENT = 19,
};
constexpr int QMRC_RS_COUNT = 20;

// One value per render state, field k holding state k.
struct SQMRCRenderStates {
  std::uint32_t value[QMRC_RS_COUNT] = {};

  std::uint32_t& operator[](int state) { return value[state]; }
  std::uint32_t operator[](int state) const { return value[state]; }
};
static_assert(sizeof(SQMRCRenderStates) == 80, "twenty 32-bit words");

enum EQMRC_CullMode : std::int32_t { QMRC_CULL_DISABLED = 1, QMRC_CULL_CW = 2, QMRC_CULL_CCW = 3 };
enum EQMRC_FillMode : std::int32_t { QMRC_FILL_POINT = 1, QMRC_FILL_WIREFRAME = 2, QMRC_FILL_SOLID = 3 };
enum EQMRC_BlendOperation : std::int32_t {
  QMRC_BLENDOP_ADD = 1,
  QMRC_BLENDOP_SUBTRACT = 2,
  QMRC_BLENDOP_REVSUBTRACT = 3,
  QMRC_BLENDOP_MIN = 4,
  QMRC_BLENDOP_MAX = 5,
};
enum EQMRC_BlendFactor : std::int32_t {
  QMRC_BLEND_ZERO = 1,
  QMRC_BLEND_ONE = 2,
  QMRC_BLEND_SRCCOLOR = 3,
  QMRC_BLEND_INVSRCCOLOR = 4,
  QMRC_BLEND_SRCALPHA = 5,
  QMRC_BLEND_INVSRCALPHA = 6,
  QMRC_BLEND_DESTALPHA = 7,
  QMRC_BLEND_INVDESTALPHA = 8,
  QMRC_BLEND_DESTCOLOR = 9,
  QMRC_BLEND_INVDESTCOLOR = 10,
  QMRC_BLEND_SRCALPHASAT = 11,
  QMRC_BLEND_BOTHSRCALPHA = 12,
  QMRC_BLEND_BOTHINVSRCALPHA = 13,
};
enum EQMRC_CompareFunction : std::int32_t {
  QMRC_CMP_NEVER = 1,
  QMRC_CMP_LESS = 2,
  QMRC_CMP_EQUAL = 3,
  QMRC_CMP_LESSEQUAL = 4,
  QMRC_CMP_GREATER = 5,
  QMRC_CMP_NOTEQUAL = 6,
  QMRC_CMP_GREATEREQUAL = 7,
  QMRC_CMP_ALWAYS = 8,
};
enum EQMRC_MaterialSource : std::int32_t {
  QMRC_MS_MATERIAL = 0,
  QMRC_MS_COLOR1 = 1,
  QMRC_MS_COLOR2 = 2,
};

// Name arrays indexed by code; entry 0 is "INVALID" where the codes start at 1.
extern const char* const QMRC_RenderStateNames[QMRC_RS_COUNT];
extern const char* const QMRC_CullModeNames[4];
extern const char* const QMRC_FillModeNames[4];
extern const char* const QMRC_BlendOperationNames[6];
extern const char* const QMRC_BlendFactorNames[14];
extern const char* const QMRC_CompareFunctionNames[9];
extern const char* const QMRC_MaterialSourceNames[3];

// The entry at code, or null when code lies outside the array (a caller may
// set a value no name exists for; the log then prints the number).
template <int N>
const char* QMRC_NameOf(const char* const (&names)[N], std::uint32_t code) {
  return code < static_cast<std::uint32_t>(N) ? names[code] : nullptr;
}

// Texture-stage vocabulary: lists searched by value.
struct SQMNameValue {
  CQMString name;
  std::int32_t value;
};

enum EQMRC_TextureStageStateTypes : std::int32_t {
  QMRC_TSS_COLOROP = 0,
  QMRC_TSS_COLORARG1 = 1,
  QMRC_TSS_COLORARG2 = 2,
  QMRC_TSS_ALPHAOP = 3,
  QMRC_TSS_ALPHAARG1 = 4,
  QMRC_TSS_ALPHAARG2 = 5,
  QMRC_TSS_TEXCOORDINDEX = 6,
  QMRC_TSS_TEXTURETRANSFORMSOURCE = 7,
};
constexpr int QMRC_TSS_COUNT = 8;

enum EQMRC_TextureOperation : std::int32_t {
  QMRC_TOP_INVALID = 0,
  QMRC_TOP_DISABLE = 1,
  QMRC_TOP_SELECTARG1 = 2,
  QMRC_TOP_SELECTARG2 = 3,
  QMRC_TOP_MODULATE = 4,
  QMRC_TOP_MODULATE2X = 5,
  QMRC_TOP_ADD = 7,
  QMRC_TOP_ADDSIGNED = 8,
  QMRC_TOP_BLENDDIFFUSEALPHA = 12,
  QMRC_TOP_BLENDTEXTUREALPHA = 13,
  QMRC_TOP_BLENDFACTORALPHA = 14,
};

enum EQMRC_TextureArgument : std::int32_t {
  QMRC_TA_DIFFUSE = 0,
  QMRC_TA_CURRENT = 1,
  QMRC_TA_TEXTURE = 2,
  QMRC_TA_TFACTOR = 3,
  QMRC_TA_SPECULAR = 4,
  QMRC_TA_TEMP = 5,
  QMRC_TA_COMPLEMENT = 16,      // flag
  QMRC_TA_ALPHAREPLICATE = 32,  // flag
};

enum EQMRC_TextureTransformFlags : std::int32_t {
  QMRC_TTF_DISABLE = 0,
  QMRC_TTF_COUNT1 = 1,
  QMRC_TTF_COUNT2 = 2,
  QMRC_TTF_COUNT3 = 3,
  QMRC_TTF_COUNT4 = 4,
  QMRC_TTF_PROJECTED = 256,  // flag
};

// The high half of a texture-coordinate index; the low half picks the set.
enum EQMRC_TexCoordSource : std::int32_t {
  QMRC_TCS_FROM_VERTEX = 0,
  QMRC_TCS_VERTEX_NORMAL_TO_CAMERA_SPACE = 0x10000,
  QMRC_TCS_VERTEX_POSITION_TO_CAMERA_SPACE = 0x20000,
  QMRC_TCS_REFLECTION_VECTOR_TO_CAMERA_SPACE = 0x30000,
};

struct SQMNameValueList {
  const SQMNameValue* entries;
  int count;
};

extern const SQMNameValueList QMRC_TextureStageStateTypeNames;
extern const SQMNameValueList QMRC_TextureOperationNames;
extern const SQMNameValueList QMRC_TextureArgumentNames;
extern const SQMNameValueList QMRC_TextureTransformFlagNames;
extern const SQMNameValueList QMRC_TexCoordSourceNames;

// The name of the first entry whose value equals value. Flags are not split:
// a combined value only matches an entry that holds it whole.
// QM_E_NULLARG for a null list; QM_E_FAIL for an empty list or no match.
QMRESULT QMFindNameByValue(const SQMNameValue* list, int count, std::int32_t value, CQMString& name);
QMRESULT QMFindNameByValue(const SQMNameValueList& list, std::int32_t value, CQMString& name);
