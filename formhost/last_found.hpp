// The entry of a map found last: the many lookups made while one message is delivered to one
// window or control find it at once.
#pragma once

#include <map>

namespace tarvex::formhost {

// Finds entries of a std::map and remembers the last one found. A std::map keeps its entries in
// place while others come and go, so the remembered entry stays valid until it is erased
// itself: its owner calls Forget before it erases an entry.
template <typename Key, typename Value>
class LastFound {
 public:
  Value* Find(std::map<Key, Value>& map, Key key) {
    if (value_ != nullptr && key_ == key) return value_;
    const auto it = map.find(key);
    if (it == map.end()) return nullptr;
    key_ = key;
    value_ = &it->second;
    return value_;
  }
  void Forget(Key key) {
    if (key_ == key) value_ = nullptr;
  }

 private:
  Key key_{};
  Value* value_ = nullptr;
};

}  // namespace tarvex::formhost
