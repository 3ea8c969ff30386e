// The program and the plug-in are built apart, so the order of IQMRender's
// virtual operations is the contract between them.
#include "engine/render/QMRender.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The C++ ABI of this platform stores a pointer to a virtual member as
// 1 + the byte offset of its entry in the virtual table. The destructor takes
// two entries, so slot k (k >= 1) sits at entry k + 1.
template <typename F>
int SlotOf(F f) {
  struct {
    std::uintptr_t ptr;
    std::ptrdiff_t adj;
  } raw;
  static_assert(sizeof(F) == sizeof(raw));
  // A virtual member pointer holds two words: an odd offset value and a this-adjustment. Only the
  // first is used, and the static_assert guards that layout.
  std::memcpy(&raw, &f, sizeof raw);
  // With 8-byte pointers, AddRef sits at table entry 2, so ptr is 1 + 16 = 17. (17 - 1) / 8 = 2,
  // and less the extra destructor entry that gives slot 1.
  return static_cast<int>((raw.ptr - 1) / sizeof(void*)) - 1;
}

TEST(QMRenderSlots, EveryOperationSitsInItsSlot) {
  using R = IQMRender;
  // Moving, adding or removing a declaration in IQMRender shifts every slot after it, and a
  // plug-in built against the old order would then run the wrong function.
  EXPECT_EQ(SlotOf(&R::AddRef), 1);
  EXPECT_EQ(SlotOf(&R::Release), 2);
  EXPECT_EQ(SlotOf(&R::LogRenderstates), 3);
  EXPECT_EQ(SlotOf(&R::GetDrive), 4);
  EXPECT_EQ(SlotOf(&R::GetMaterialContainer), 5);
  EXPECT_EQ(SlotOf(&R::GetTextureContainer), 6);
  EXPECT_EQ(SlotOf(&R::DrawIndexedPrimitive), 7);
  EXPECT_EQ(SlotOf(&R::DrawPrimitive), 8);
  EXPECT_EQ(SlotOf(&R::GetPrimitiveCount), 9);
  EXPECT_EQ(SlotOf(&R::SetCurrentVertexBuffer), 10);
  EXPECT_EQ(SlotOf(&R::SetCurrentIndexBuffer), 11);
  EXPECT_EQ(SlotOf(&R::CreateVertexBufferMS), 12);
  EXPECT_EQ(SlotOf(&R::CreateVertexBufferSS), 13);
  EXPECT_EQ(SlotOf(&R::CreateIndexBuffer), 14);
  EXPECT_EQ(SlotOf(&R::EnableRenderer), 15);
  EXPECT_EQ(SlotOf(&R::ResetRenderer), 16);
  EXPECT_EQ(SlotOf(&R::IsLostRenderer), 17);
  EXPECT_EQ(SlotOf(&R::DisableRenderer), 18);
  EXPECT_EQ(SlotOf(&R::Flip), 19);
  EXPECT_EQ(SlotOf(&R::Clear), 20);
  EXPECT_EQ(SlotOf(&R::Begin), 21);
  EXPECT_EQ(SlotOf(&R::End), 22);
  EXPECT_EQ(SlotOf(&R::Start2D), 23);
  EXPECT_EQ(SlotOf(&R::End2D), 24);
  // The two DrawRectagle2D overloads take adjacent slots in declaration order. The cast picks one
  // of them, since an overloaded name alone has no single member pointer.
  EXPECT_EQ(SlotOf(static_cast<void (R::*)(CQMMath_Rectagle, SQMRCUVCoordinate, SQMRCUVCoordinate)>(
                &R::DrawRectagle2D)),
            25);
  EXPECT_EQ(SlotOf(static_cast<void (R::*)(CQMMath_Rectagle)>(&R::DrawRectagle2D)), 26);
  EXPECT_EQ(SlotOf(&R::DrawLine2D), 27);
  EXPECT_EQ(SlotOf(&R::DrawLine3D), 28);
  EXPECT_EQ(SlotOf(&R::SetRenderState), 29);
  EXPECT_EQ(SlotOf(&R::GetRenderState), 30);
  EXPECT_EQ(SlotOf(&R::GetRenderStates), 31);
  EXPECT_EQ(SlotOf(&R::SetRenderStates), 32);
  using Cam = void (R::*)(IQMCamera*);
  using Mat = void (R::*)(const CQMMatrix*);
  // Each camera overload sits just before its matrix overload. The same holds for view (40, 41)
  // and projection (47, 48).
  EXPECT_EQ(SlotOf(static_cast<Cam>(&R::SetWorldMatrix)), 33);
  EXPECT_EQ(SlotOf(static_cast<Mat>(&R::SetWorldMatrix)), 34);
  EXPECT_EQ(SlotOf(&R::TranslateWorldMatrix), 35);
  EXPECT_EQ(SlotOf(&R::MultiplyWorldMatrix), 36);
  EXPECT_EQ(SlotOf(&R::WorldMatrixUpdate), 37);
  EXPECT_EQ(SlotOf(&R::PushWorldMatrix), 38);
  EXPECT_EQ(SlotOf(&R::PopWorldMatrix), 39);
  EXPECT_EQ(SlotOf(static_cast<Cam>(&R::SetViewMatrix)), 40);
  EXPECT_EQ(SlotOf(static_cast<Mat>(&R::SetViewMatrix)), 41);
  EXPECT_EQ(SlotOf(&R::TranslateViewMatrix), 42);
  EXPECT_EQ(SlotOf(&R::MultiplyViewMatrix), 43);
  EXPECT_EQ(SlotOf(&R::ViewMatrixUpdate), 44);
  EXPECT_EQ(SlotOf(&R::PushViewMatrix), 45);
  EXPECT_EQ(SlotOf(&R::PopViewMatrix), 46);
  EXPECT_EQ(SlotOf(static_cast<Cam>(&R::SetProjectionMatrix)), 47);
  EXPECT_EQ(SlotOf(static_cast<Mat>(&R::SetProjectionMatrix)), 48);
  EXPECT_EQ(SlotOf(&R::ProjectionMatrixUpdate), 49);
  EXPECT_EQ(SlotOf(&R::PushProjectionMatrix), 50);
  EXPECT_EQ(SlotOf(&R::PopProjectionMatrix), 51);
}

}  // namespace
