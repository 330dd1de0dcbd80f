#include <string>

#include "win/status_block.h"

namespace tarvex {
StatusBlock StatusBlock::Open(const char* name) {
  StatusBlock b;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
  // A service runs in session 0, so its block is global when we are not there.
  if (!mapping) mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, (std::string("Global\\") + name).c_str());
  if (!mapping) return b;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (!view) {
    CloseHandle(mapping);
    return b;
  }
  MEMORY_BASIC_INFORMATION info = {};
  b.size_ = VirtualQuery(view, &info, sizeof info) ? info.RegionSize : 0;
  b.mapping_ = mapping;
  b.view_ = static_cast<unsigned char*>(view);
  return b;
}

StatusBlock StatusBlock::OpenGateway() { return Open(kGatewayBlockName); }
StatusBlock StatusBlock::OpenMmsc() { return Open(kMmscBlockName); }

StatusBlock::StatusBlock(StatusBlock&& o) noexcept : mapping_(o.mapping_), view_(o.view_), size_(o.size_) {
  o.mapping_ = nullptr;
  o.view_ = nullptr;
  o.size_ = 0;
}

StatusBlock& StatusBlock::operator=(StatusBlock&& o) noexcept {
  if (this != &o) {
    this->~StatusBlock();
    mapping_ = o.mapping_;
    view_ = o.view_;
    size_ = o.size_;
    o.mapping_ = nullptr;
    o.view_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

StatusBlock::~StatusBlock() {
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(mapping_);
  view_ = nullptr;
  mapping_ = nullptr;
  size_ = 0;
}

unsigned char StatusBlock::Byte(size_t offset) const {
  return view_ && offset < size_ ? view_[offset] : 0;
}

void StatusBlock::SetByte(size_t offset, unsigned char value) {
  if (view_ && offset < size_) view_[offset] = value;
}
}  // namespace tarvex
