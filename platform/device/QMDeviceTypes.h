// Codes and records of the graphics device the renderer plug-in talks to.
// The numbers are the fixed-function device's own (render states, texture
// stages, samplers, transforms, formats, pools, locks, clear flags, primitive
// types, vertex formats and declarations, result codes), so the renderer can
// pass its engine-side values through unchanged.
#pragma once

#include <cstdint>

using QMDRESULT = std::uint32_t;

// Result codes.
constexpr QMDRESULT QMD_OK = 0;
// Every failure code is nonzero, so callers test results against QMD_OK. The recording device
// answers bad arguments with QMD_ERR_INVALIDCALL, and Refuse uses that code when none is given.
constexpr QMDRESULT QMD_ERR_DEVICELOST = 0x88760868u;
constexpr QMDRESULT QMD_ERR_DEVICENOTRESET = 0x88760869u;
constexpr QMDRESULT QMD_ERR_NOTAVAILABLE = 0x8876086Au;
constexpr QMDRESULT QMD_ERR_INVALIDCALL = 0x8876086Cu;
constexpr QMDRESULT QMD_ERR_OUTOFVIDEOMEMORY = 0x8876017Cu;
// Any of these codes can be made the answer to a refused call by passing it as the code argument
// of CQMDeviceRecorder::Refuse.
constexpr QMDRESULT QMD_E_OUTOFMEMORY = 0x8007000Eu;

constexpr std::uint32_t QMD_SDK_VERSION = 32;
constexpr std::uint32_t QMD_ADAPTER_DEFAULT = 0;
constexpr std::uint32_t QMD_DEVTYPE_HAL = 1;
constexpr std::uint32_t QMD_CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr std::uint32_t QMD_SWAPEFFECT_FLIP = 2;
constexpr std::uint32_t QMD_PRESENT_INTERVAL_DEFAULT = 0;
constexpr std::uint32_t QMD_PRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
// Resource types are passed to CheckDeviceFormat as resourceType. The recording creator writes the
// value into its call line but decides only by adapter and format.
constexpr std::uint32_t QMD_RTYPE_SURFACE = 1;
constexpr std::uint32_t QMD_RTYPE_TEXTURE = 3;

// Pixel formats.
constexpr std::uint32_t QMD_FMT_UNKNOWN = 0;
// R8G8B8 is the format the recorder marks unsupported in its constructor, so CreateTexture and
// CheckDeviceFormat treat it as unsupported by default. SetFormatSupported(QMD_FMT_R8G8B8, true)
// clears that mark.
constexpr std::uint32_t QMD_FMT_R8G8B8 = 20;
constexpr std::uint32_t QMD_FMT_A8R8G8B8 = 21;
constexpr std::uint32_t QMD_FMT_X8R8G8B8 = 22;
constexpr std::uint32_t QMD_FMT_R5G6B5 = 23;
constexpr std::uint32_t QMD_FMT_X1R5G5B5 = 24;
constexpr std::uint32_t QMD_FMT_A1R5G5B5 = 25;
constexpr std::uint32_t QMD_FMT_A4R4G4B4 = 26;
constexpr std::uint32_t QMD_FMT_D24S8 = 75;
constexpr std::uint32_t QMD_FMT_D16 = 80;
// The recording device's CreateIndexBuffer accepts only these two formats; any other format value
// is an invalid call.
constexpr std::uint32_t QMD_FMT_INDEX16 = 101;
constexpr std::uint32_t QMD_FMT_INDEX32 = 102;

// Bytes per pixel of a colour format, 0 for formats the device does not store.
int QMD_FormatBytes(std::uint32_t format);

// Pools and usage.
constexpr std::uint32_t QMD_POOL_DEFAULT = 0;
// The recording device logs each resource's pool and passes it to texture and surface objects, but
// none of its own checks depend on the pool.
constexpr std::uint32_t QMD_POOL_MANAGED = 1;
constexpr std::uint32_t QMD_POOL_SYSTEMMEM = 2;
// Usage bits appear in create-call lines, but vertex and index buffers do not receive them.
constexpr std::uint32_t QMD_USAGE_WRITEONLY = 8;

// Lock flags.
constexpr std::uint32_t QMD_LOCK_READONLY = 0x10;
// Each lock flag is a separate bit, so flags can be OR'd together. DISCARD is the higher bit even
// though it is listed first.
constexpr std::uint32_t QMD_LOCK_DISCARD = 0x2000;
constexpr std::uint32_t QMD_LOCK_NOOVERWRITE = 0x1000;

// Clear flags.
constexpr std::uint32_t QMD_CLEAR_TARGET = 1;
// Clear flags combine by OR, and the recording device prints the combined value in decimal, so
// clearing target and depth shows as Clear(0, 3, ...).
constexpr std::uint32_t QMD_CLEAR_ZBUFFER = 2;
constexpr std::uint32_t QMD_CLEAR_STENCIL = 4;

// Primitive types.
constexpr std::uint32_t QMD_PT_POINTLIST = 1;
// Draw calls log the type as this number, so a triangle strip appears as DrawPrimitive(5, ...).
constexpr std::uint32_t QMD_PT_LINELIST = 2;
constexpr std::uint32_t QMD_PT_LINESTRIP = 3;
constexpr std::uint32_t QMD_PT_TRIANGLELIST = 4;
constexpr std::uint32_t QMD_PT_TRIANGLESTRIP = 5;
constexpr std::uint32_t QMD_PT_TRIANGLEFAN = 6;

// Transform kinds; texture transform n is QMD_TS_TEXTURE0 + n.
constexpr std::uint32_t QMD_TS_VIEW = 2;
// Texture transforms run from 16 upward by stage: stage 3 is 19, and with eight stages the range
// ends at 23, well below the world transform at 256. SetTransform calls are logged by this number
// alone, without the matrix.
constexpr std::uint32_t QMD_TS_PROJECTION = 3;
constexpr std::uint32_t QMD_TS_TEXTURE0 = 16;
constexpr std::uint32_t QMD_TS_WORLD = 256;

// Render states.
constexpr std::uint32_t QMD_RS_ZENABLE = 7;
// A render state and its value are logged as two decimals, so turning lighting on becomes the line
// SetRenderState(137, 1).
constexpr std::uint32_t QMD_RS_FILLMODE = 8;
constexpr std::uint32_t QMD_RS_SHADEMODE = 9;
constexpr std::uint32_t QMD_RS_ZWRITEENABLE = 14;
constexpr std::uint32_t QMD_RS_ALPHATESTENABLE = 15;
constexpr std::uint32_t QMD_RS_SRCBLEND = 19;
constexpr std::uint32_t QMD_RS_DESTBLEND = 20;
constexpr std::uint32_t QMD_RS_CULLMODE = 22;
constexpr std::uint32_t QMD_RS_ZFUNC = 23;
constexpr std::uint32_t QMD_RS_ALPHAREF = 24;
constexpr std::uint32_t QMD_RS_ALPHAFUNC = 25;
constexpr std::uint32_t QMD_RS_DITHERENABLE = 26;
constexpr std::uint32_t QMD_RS_ALPHABLENDENABLE = 27;
constexpr std::uint32_t QMD_RS_FOGENABLE = 28;
constexpr std::uint32_t QMD_RS_SPECULARENABLE = 29;
constexpr std::uint32_t QMD_RS_TEXTUREFACTOR = 60;
constexpr std::uint32_t QMD_RS_LIGHTING = 137;
constexpr std::uint32_t QMD_RS_AMBIENT = 139;
constexpr std::uint32_t QMD_RS_COLORVERTEX = 141;
constexpr std::uint32_t QMD_RS_LOCALVIEWER = 142;
constexpr std::uint32_t QMD_RS_NORMALIZENORMALS = 143;
constexpr std::uint32_t QMD_RS_DIFFUSEMATERIALSOURCE = 145;
constexpr std::uint32_t QMD_RS_SPECULARMATERIALSOURCE = 146;
constexpr std::uint32_t QMD_RS_AMBIENTMATERIALSOURCE = 147;
constexpr std::uint32_t QMD_RS_EMISSIVEMATERIALSOURCE = 148;
constexpr std::uint32_t QMD_RS_BLENDOP = 171;
constexpr std::uint32_t QMD_RS_DEPTHBIAS = 195;
// The largest state listed here is 195, so each of them fits an array of QMD_RS_LIMIT entries
// indexed by state number.
constexpr std::uint32_t QMD_RS_LIMIT = 210;  // states are numbered below this

// Values of render states.
constexpr std::uint32_t QMD_CULL_NONE = 1;
// Cull, fill and compare values start at 1, so a zero value matches none of the names below.
constexpr std::uint32_t QMD_CULL_CW = 2;
constexpr std::uint32_t QMD_CULL_CCW = 3;
constexpr std::uint32_t QMD_FILL_POINT = 1;
constexpr std::uint32_t QMD_FILL_WIREFRAME = 2;
constexpr std::uint32_t QMD_FILL_SOLID = 3;
// Only four compare functions are named; values 2, 3, 6 and 7 have no name in this header.
constexpr std::uint32_t QMD_CMP_NEVER = 1;
constexpr std::uint32_t QMD_CMP_LESSEQUAL = 4;
constexpr std::uint32_t QMD_CMP_GREATER = 5;
constexpr std::uint32_t QMD_CMP_ALWAYS = 8;
// Blend factors are enumerated values chosen one at a time for QMD_RS_SRCBLEND and
// QMD_RS_DESTBLEND, not bits to combine.
constexpr std::uint32_t QMD_BLEND_ZERO = 1;
constexpr std::uint32_t QMD_BLEND_ONE = 2;
constexpr std::uint32_t QMD_BLEND_SRCALPHA = 5;
constexpr std::uint32_t QMD_BLEND_INVSRCALPHA = 6;
constexpr std::uint32_t QMD_BLEND_BOTHSRCALPHA = 12;
constexpr std::uint32_t QMD_BLEND_BOTHINVSRCALPHA = 13;
constexpr std::uint32_t QMD_BLENDOP_ADD = 1;
// Values for the four *MATERIALSOURCE render states, numbered 145 to 148.
constexpr std::uint32_t QMD_MCS_MATERIAL = 0;
constexpr std::uint32_t QMD_MCS_COLOR1 = 1;
constexpr std::uint32_t QMD_MCS_COLOR2 = 2;

// Texture-stage states.
constexpr std::uint32_t QMD_TSS_COLOROP = 1;
// Texture-stage states are logged with the stage first, so SetTextureStageState(0, 1, 4) sets
// stage 0's colour operation to modulate.
constexpr std::uint32_t QMD_TSS_COLORARG1 = 2;
constexpr std::uint32_t QMD_TSS_COLORARG2 = 3;
constexpr std::uint32_t QMD_TSS_ALPHAOP = 4;
constexpr std::uint32_t QMD_TSS_ALPHAARG1 = 5;
constexpr std::uint32_t QMD_TSS_ALPHAARG2 = 6;
constexpr std::uint32_t QMD_TSS_TEXCOORDINDEX = 11;
constexpr std::uint32_t QMD_TSS_TEXTURETRANSFORMFLAGS = 24;
// Every type listed is below this limit; the largest is 24.
constexpr std::uint32_t QMD_TSS_LIMIT = 33;

// Texture operations and arguments.
constexpr std::uint32_t QMD_TOP_DISABLE = 1;
// Operations 15 and 17 to 23 are not named here; DOTPRODUCT3 is the highest at 24.
constexpr std::uint32_t QMD_TOP_SELECTARG1 = 2;
constexpr std::uint32_t QMD_TOP_SELECTARG2 = 3;
constexpr std::uint32_t QMD_TOP_MODULATE = 4;
constexpr std::uint32_t QMD_TOP_MODULATE2X = 5;
constexpr std::uint32_t QMD_TOP_MODULATE4X = 6;
constexpr std::uint32_t QMD_TOP_ADD = 7;
constexpr std::uint32_t QMD_TOP_ADDSIGNED = 8;
constexpr std::uint32_t QMD_TOP_ADDSIGNED2X = 9;
constexpr std::uint32_t QMD_TOP_SUBTRACT = 10;
constexpr std::uint32_t QMD_TOP_ADDSMOOTH = 11;
constexpr std::uint32_t QMD_TOP_BLENDDIFFUSEALPHA = 12;
constexpr std::uint32_t QMD_TOP_BLENDTEXTUREALPHA = 13;
constexpr std::uint32_t QMD_TOP_BLENDFACTORALPHA = 14;
constexpr std::uint32_t QMD_TOP_BLENDCURRENTALPHA = 16;
constexpr std::uint32_t QMD_TOP_DOTPRODUCT3 = 24;
// An argument is a source in the low four bits plus optional modifier bits above them. For
// example, QMD_TA_TEXTURE | QMD_TA_COMPLEMENT is 0x12, and masking with QMD_TA_SELECTMASK gives
// back 2, the texture source.
constexpr std::uint32_t QMD_TA_SELECTMASK = 0x0F;
constexpr std::uint32_t QMD_TA_DIFFUSE = 0;
constexpr std::uint32_t QMD_TA_CURRENT = 1;
constexpr std::uint32_t QMD_TA_TEXTURE = 2;
constexpr std::uint32_t QMD_TA_TFACTOR = 3;
constexpr std::uint32_t QMD_TA_SPECULAR = 4;
constexpr std::uint32_t QMD_TA_TEMP = 5;
constexpr std::uint32_t QMD_TA_COMPLEMENT = 0x10;
constexpr std::uint32_t QMD_TA_ALPHAREPLICATE = 0x20;
// Coordinate-generation modes sit in bit 16 and up of the QMD_TSS_TEXCOORDINDEX value, leaving the
// low bits free for a set index; for example, 0x30000 | 1 is 0x30001.
constexpr std::uint32_t QMD_TSS_TCI_CAMERASPACENORMAL = 0x10000;
constexpr std::uint32_t QMD_TSS_TCI_CAMERASPACEPOSITION = 0x20000;
constexpr std::uint32_t QMD_TSS_TCI_CAMERASPACEREFLECTIONVECTOR = 0x30000;
constexpr std::uint32_t QMD_TTFF_DISABLE = 0;
// PROJECTED is bit 8, above any value under 256, so it can be OR'd with a smaller value in the
// same state.
constexpr std::uint32_t QMD_TTFF_PROJECTED = 256;

// Sampler states and their values.
constexpr std::uint32_t QMD_SAMP_ADDRESSU = 1;
// Sampler state numbers 4 and 8 to 13 are not named here; all numbers are below QMD_SAMP_LIMIT.
constexpr std::uint32_t QMD_SAMP_ADDRESSV = 2;
constexpr std::uint32_t QMD_SAMP_ADDRESSW = 3;
constexpr std::uint32_t QMD_SAMP_MAGFILTER = 5;
constexpr std::uint32_t QMD_SAMP_MINFILTER = 6;
constexpr std::uint32_t QMD_SAMP_MIPFILTER = 7;
constexpr std::uint32_t QMD_SAMP_LIMIT = 14;
constexpr std::uint32_t QMD_TEXF_NONE = 0;
// Filter NONE is 0 and is a valid value, whereas address modes below start at 1.
constexpr std::uint32_t QMD_TEXF_POINT = 1;
constexpr std::uint32_t QMD_TEXF_LINEAR = 2;
constexpr std::uint32_t QMD_TADDRESS_WRAP = 1;
constexpr std::uint32_t QMD_TADDRESS_MIRROR = 2;
constexpr std::uint32_t QMD_TADDRESS_CLAMP = 3;
constexpr std::uint32_t QMD_TADDRESS_BORDER = 4;

// Flexible vertex format bits.
constexpr std::uint32_t QMD_FVF_XYZ = 0x002;
// FVF flags are OR'd together, with the texture-set count in bits 8 to 11, read as (fvf &
// QMD_FVF_TEXCOUNT_MASK) >> QMD_FVF_TEXCOUNT_SHIFT. For example, XYZ|NORMAL|TEX1 is 0x112, whose
// count is 1.
constexpr std::uint32_t QMD_FVF_NORMAL = 0x010;
constexpr std::uint32_t QMD_FVF_DIFFUSE = 0x040;
constexpr std::uint32_t QMD_FVF_SPECULAR = 0x080;
constexpr std::uint32_t QMD_FVF_TEXCOUNT_MASK = 0xF00;
constexpr std::uint32_t QMD_FVF_TEXCOUNT_SHIFT = 8;
constexpr std::uint32_t QMD_FVF_TEX1 = 0x100;
constexpr std::uint32_t QMD_FVF_TEX2 = 0x200;

// Bytes per vertex of a flexible vertex format (position, normal, diffuse,
// specular, then 2-float coordinate sets), 0 without a position.
int QMD_FVFStride(std::uint32_t fvf);

// Vertex declarations.
constexpr std::uint8_t QMD_DECLTYPE_FLOAT2 = 1;
// QMD_DECLTYPE_UNUSED appears in QMD_DECL_END, whose stream of 0xFF is the marker where the
// recording device's CreateVertexDeclaration stops reading.
constexpr std::uint8_t QMD_DECLTYPE_FLOAT3 = 2;
constexpr std::uint8_t QMD_DECLTYPE_D3DCOLOR = 4;
constexpr std::uint8_t QMD_DECLTYPE_UNUSED = 17;
constexpr std::uint8_t QMD_DECLMETHOD_DEFAULT = 0;
// Usage codes are the fifth number in each element that CreateVertexDeclaration logs.
constexpr std::uint8_t QMD_DECLUSAGE_POSITION = 0;
constexpr std::uint8_t QMD_DECLUSAGE_NORMAL = 3;
constexpr std::uint8_t QMD_DECLUSAGE_TEXCOORD = 5;
constexpr std::uint8_t QMD_DECLUSAGE_COLOR = 10;

// Light types.
constexpr std::uint32_t QMD_LIGHT_POINT = 1;
// SQMDLight defaults to directional, value 3.
constexpr std::uint32_t QMD_LIGHT_SPOT = 2;
constexpr std::uint32_t QMD_LIGHT_DIRECTIONAL = 3;

// The recorder reports these limits as its caps for texture stages, lights and streams.
constexpr int QMD_MAX_STAGES = 8;
constexpr int QMD_MAX_STREAMS = 5;
constexpr int QMD_MAX_LIGHTS = 8;

// A zero format means unknown. The recorder starts with 640x480 at 60 and X8R8G8B8 until
// SetDisplayMode changes it.
struct SQMDDisplayMode {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t refreshRate = 0;
  std::uint32_t format = QMD_FMT_UNKNOWN;
};

// The recording device's Reset logs only width, height, windowed and presentation interval, and
// keeps a copy of the whole structure only when the call is not refused.
struct SQMDPresentParameters {
  std::uint32_t backBufferWidth = 0;
  std::uint32_t backBufferHeight = 0;
  std::uint32_t backBufferFormat = QMD_FMT_UNKNOWN;
  std::uint32_t backBufferCount = 0;
  std::uint32_t multiSampleType = 0;
  std::uint32_t multiSampleQuality = 0;
  std::uint32_t swapEffect = 0;
  void* deviceWindow = nullptr;  // the program's SDL_Window*
  // These are 32-bit integers used as true or false, with zero meaning false.
  std::int32_t windowed = 0;
  std::int32_t enableAutoDepthStencil = 0;
  std::uint32_t autoDepthStencilFormat = QMD_FMT_UNKNOWN;
  std::uint32_t flags = 0;
  std::uint32_t fullScreenRefreshRate = 0;
  std::uint32_t presentationInterval = 0;
};

// The recorder starts at 2048 by 2048, with stage, light and stream counts taken from the limits
// above. CreateTexture rejects any width or height above the maximum.
struct SQMDCaps {
  std::uint32_t maxTextureWidth = 0;
  std::uint32_t maxTextureHeight = 0;
  std::uint32_t maxSimultaneousTextures = 0;
  std::uint32_t maxActiveLights = 0;
  std::uint32_t maxStreams = 0;
};

// Filled in by a lock: bits points at the first row, and each following row starts pitch bytes
// later.
struct SQMDLockedRect {
  std::int32_t pitch = 0;  // bytes from one row to the next
  void* bits = nullptr;
};

// Clear accepts a null rectangle array only when its count is zero.
struct SQMDRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct SQMDSurfaceDesc {
  std::uint32_t format = QMD_FMT_UNKNOWN;
  std::uint32_t type = 0;
  std::uint32_t usage = 0;
  std::uint32_t pool = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct SQMDColorValue {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

struct SQMDVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Every field except the type starts at zero, so a default light is directional with zero colours
// and a zero direction.
struct SQMDLight {
  std::uint32_t type = QMD_LIGHT_DIRECTIONAL;
  SQMDColorValue diffuse;
  SQMDColorValue specular;
  SQMDColorValue ambient;
  SQMDVector position;
  SQMDVector direction;  // the way the light travels
  float range = 0.0f;
  float falloff = 0.0f;
  float attenuation0 = 0.0f;
  float attenuation1 = 0.0f;
  float attenuation2 = 0.0f;
  float theta = 0.0f;
  float phi = 0.0f;
};

struct SQMDMaterial {
  SQMDColorValue diffuse;
  SQMDColorValue ambient;
  SQMDColorValue specular;
  SQMDColorValue emissive;
  float power = 0.0f;
};

// Row-major, row vectors: p' = p * M, translation in row 3.
struct SQMDMatrix {
  // The default is the identity matrix, so an unset transform leaves points unchanged.
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// One entry of a vertex declaration. A list ends with an entry whose stream is 0xFF, as in
// QMD_DECL_END, and the recording device reads entries only up to that one.
struct SQMDVertexElement {
  std::uint16_t stream = 0;
  std::uint16_t offset = 0;
  std::uint8_t type = 0;
  std::uint8_t method = 0;
  std::uint8_t usage = 0;
  std::uint8_t usageIndex = 0;
};
// Ends a declaration's element list.
constexpr SQMDVertexElement QMD_DECL_END = {0xFF, 0, QMD_DECLTYPE_UNUSED, 0, 0, 0};
