// The render-state cache, its translation to device states, and the state log.
#include "engine/core/QMLogFile.h"
#include "engine/render/QMRCTextureContainer.h"
#include "plugins/renderdx/QMRenderDirectX.h"

// Indexed by engine state number, so the entries must follow the order of EQMRCRenderStateTypes.
// SetRenderState, GetRenderStates and SetRenderStates all translate through it.
const std::uint32_t OurRederstatesToDirectXMapping[QMRC_RS_COUNT] = {
    QMD_RS_ZENABLE,                  // ZENABLE
    QMD_RS_ZWRITEENABLE,             // ZWRITEENABLE
    QMD_RS_DEPTHBIAS,                // ZBIAS
    QMD_RS_LIGHTING,                 // LIGHTENABLE
    QMD_RS_CULLMODE,                 // CULLMODE
    QMD_RS_FILLMODE,                 // FILLMODE
    QMD_RS_ALPHABLENDENABLE,         // BLENDENABLE
    QMD_RS_BLENDOP,                  // BLENDOPERATION
    QMD_RS_SRCBLEND,                 // BLENDMODESRC
    QMD_RS_DESTBLEND,                // BLENDMODEDST
    QMD_RS_ALPHATESTENABLE,          // ALPHATESTENABLE
    QMD_RS_ALPHAFUNC,                // ALPHAFUNCTION
    QMD_RS_ALPHAREF,                 // ALPHAREFERENCE
    QMD_RS_COLORVERTEX,              // COLORVERTEXENABLE
    QMD_RS_DIFFUSEMATERIALSOURCE,    // DIFFUSEMATERIALSOURCE
    QMD_RS_SPECULARMATERIALSOURCE,   // SPECULARMATERIALSOURCE
    QMD_RS_AMBIENTMATERIALSOURCE,    // AMBIENTMATERIALSOURCE
    QMD_RS_EMISSIVEMATERIALSOURCE,   // EMISSIVEMATERIALSOURCE
    QMD_RS_TEXTUREFACTOR,            // TEXTUREFACTOR
    QMD_RS_AMBIENT,                  // AMBIENT
};

namespace {

// The cast turns a negative state into a large unsigned value, so one comparison rejects both
// ends.
bool ValidState(std::int32_t state) { return static_cast<std::uint32_t>(state) < QMRC_RS_COUNT; }

// The name of a state's value, or null when the state prints as a number or
// the value lies outside its name array.
const char* ValueName(int state, std::uint32_t value) {
  // Blend source and destination share one name array, as do the four material-source states.
  switch (state) {
    case QMRC_RS_CULLMODE:
      return QMRC_NameOf(QMRC_CullModeNames, value);
    case QMRC_RS_FILLMODE:
      return QMRC_NameOf(QMRC_FillModeNames, value);
    case QMRC_RS_BLENDOPERATION:
      return QMRC_NameOf(QMRC_BlendOperationNames, value);
    case QMRC_RS_BLENDMODESRC:
    case QMRC_RS_BLENDMODEDST:
      return QMRC_NameOf(QMRC_BlendFactorNames, value);
    case QMRC_RS_ALPHAFUNCTION:
      return QMRC_NameOf(QMRC_CompareFunctionNames, value);
    case QMRC_RS_DIFFUSEMATERIALSOURCE:
    case QMRC_RS_SPECULARMATERIALSOURCE:
    case QMRC_RS_AMBIENTMATERIALSOURCE:
    case QMRC_RS_EMISSIVEMATERIALSOURCE:
      return QMRC_NameOf(QMRC_MaterialSourceNames, value);
    default:
      return nullptr;
  }
}

}  // namespace

bool CQMRenderDirectX::SetRenderState(EQMRCRenderStateTypes state, std::uint32_t value) {
  if (!enabled_ || !ValidState(state)) return false;
  // Skipping equal values relies on the cache matching the device. Any code that writes device
  // states directly must update renderStates_ too.
  if (renderStates_[state] == value) return true;
  renderStates_[state] = value;
  device_->SetRenderState(OurRederstatesToDirectXMapping[state], value);
  return true;
}

std::uint32_t CQMRenderDirectX::GetRenderState(EQMRCRenderStateTypes state) {
  // This reads the cache and not the device, so it also answers while disabled. An invalid state
  // returns 0.
  return ValidState(state) ? renderStates_[state] : 0;
}

SQMRCRenderStates CQMRenderDirectX::GetRenderStates() {
  // While disabled there is no device to ask, so the cache is returned.
  if (!enabled_) return renderStates_;
  SQMRCRenderStates states;
  for (int s = 0; s < QMRC_RS_COUNT; ++s) {
    // value starts at 0 so that a state the device does not fill reads as 0.
    std::uint32_t value = 0;
    device_->GetRenderState(OurRederstatesToDirectXMapping[s], &value);
    states[s] = value;
  }
  return states;
}

void CQMRenderDirectX::SetRenderStates(const SQMRCRenderStates& states) {
  if (!enabled_) return;
  for (int s = 0; s < QMRC_RS_COUNT; ++s) {
    // Every state is sent, even when it equals the cache, so the device ends up matching states in
    // full.
    renderStates_[s] = states[s];
    device_->SetRenderState(OurRederstatesToDirectXMapping[s], states[s]);
  }
}

void CQMRenderDirectX::LogRenderstates() {
  CQMLogFile& log = CQMLogFile::GetInstance();
  if (!enabled_) {
    log.WriteString("WARNING:RENDERER NOT ENABLED <- LogRenderstates() \n\n");
    return;
  }
  log.WriteString("START::RENDERSTATES-------------------------------------------- \n\n");
  for (int s = 0; s < QMRC_RS_COUNT; ++s) {
    const std::uint32_t value = renderStates_[s];
    // Named states print their value's name. Others, and values outside the name arrays, print as
    // a decimal.
    if (const char* name = ValueName(s, value)) {
      log.Write("%s : %s \n", QMRC_RenderStateNames[s], name);
    } else {
      // The cast to int prints values above 0x7FFFFFFF as negative numbers.
      log.Write("%s : %d \n", QMRC_RenderStateNames[s], static_cast<int>(value));
    }
  }
  // The texture container writes its own states between the START and END markers.
  if (textureContainer_) textureContainer_->LogRenderstates();
  log.WriteString("END::RENDERSTATES---------------------------------------------- \n\n");
}
