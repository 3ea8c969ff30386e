// The list behind an element's children and the desktop's windows: nodes of
// (previous, next, element), in order from the head. The list owns its nodes,
// never the elements.
#pragma once

#include <cstdint>

class CQMGUIElement;

struct SQMGUIElementNode {
  SQMGUIElementNode* previous = nullptr;
  SQMGUIElementNode* next = nullptr;
  CQMGUIElement* element = nullptr;
};

class CQMGUIElementList {
 public:
  CQMGUIElementList() = default;
  ~CQMGUIElementList();
  CQMGUIElementList(const CQMGUIElementList&) = delete;
  CQMGUIElementList& operator=(const CQMGUIElementList&) = delete;

  // Both answer false, changing nothing, when the node cannot be allocated.
  bool AddHead(CQMGUIElement* element);
  bool AddTail(CQMGUIElement* element);

  const SQMGUIElementNode* GetHead() const { return head_; }
  const SQMGUIElementNode* GetTail() const { return tail_; }
  std::int32_t GetCount() const { return count_; }

 private:
  SQMGUIElementNode* head_ = nullptr;
  SQMGUIElementNode* tail_ = nullptr;
  std::int32_t count_ = 0;
};
