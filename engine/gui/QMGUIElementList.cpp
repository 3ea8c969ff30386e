/*
 * A doubly linked list of element pointers: AddHead and AddTail link a new node at one end and
 * raise the count, and the destructor frees only the nodes, never the elements.
 */
#include "engine/gui/QMGUIElementList.h"

#include <new>

CQMGUIElementList::~CQMGUIElementList() {
  SQMGUIElementNode* node = head_;
  while (node) {
    SQMGUIElementNode* next = node->next;
    delete node;
    node = next;
  }
}

bool CQMGUIElementList::AddHead(CQMGUIElement* element) {
  auto* node = new (std::nothrow) SQMGUIElementNode;
  if (!node) return false;
  node->element = element;
  node->next = head_;
  // On an empty list the new node also becomes the tail.
  if (head_) {
    head_->previous = node;
  } else {
    tail_ = node;
  }
  head_ = node;
  ++count_;
  return true;
}

bool CQMGUIElementList::AddTail(CQMGUIElement* element) {
  auto* node = new (std::nothrow) SQMGUIElementNode;
  if (!node) return false;
  node->element = element;
  node->previous = tail_;
  if (tail_) {
    tail_->next = node;
  } else {
    head_ = node;
  }
  tail_ = node;
  ++count_;
  return true;
}
