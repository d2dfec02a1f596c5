#pragma once
// The small view-state object kept beside every face of the open document
// (the application's second face array): one per face, made with it.

#include "platform/framework/core/Object.h"

class CChildView : public CObject {
 public:
  CChildView() = default;
  // Reserved for the view of the face; never set.
  void* m_pView = nullptr;
};
