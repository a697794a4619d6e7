// What every area of the app model shares. An area is an observable object
// that owns the fields of one part of the loaded state and tells each change
// on its own signal, `changed(Change)`, naming the field; a screen connects
// to the areas it draws from. CofferStore owns the areas.
#pragma once

#include <utility>

// Declares an observed field of an area, whose class names its change
// enumeration `Change` and has the signal `changed(Change)`: the getter, the
// setter, which stores the value and signals only when it differs, and the
// member.
#define COFFER_AREA_FIELD(Type, name, Setter, ...)      \
 public:                                                \
  const Type& name() const noexcept { return name##_; } \
  void Setter(Type value) {                             \
    const bool differs = !(name##_ == value);           \
    name##_ = std::move(value);                         \
    if (differs) emit changed(Change::name);            \
  }                                                     \
                                                        \
 private:                                               \
  Type name##_ __VA_ARGS__;
