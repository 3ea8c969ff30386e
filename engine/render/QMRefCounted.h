// The root of the objects shared across the plug-in boundary: whoever keeps a
// pointer holds a reference, and the last Release deletes the object.
#pragma once

#include <cstdint>

class IQMRefCounted {
public:
  virtual ~IQMRefCounted() = default;
  // Both answer the new count.
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
};
