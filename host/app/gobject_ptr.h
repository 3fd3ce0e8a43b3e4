#pragma once

#include <glib-object.h>

#include <memory>

namespace kudiro {

struct GObjectUnref {
  void operator()(gpointer object) const { if (object) g_object_unref(object); }
};
struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
  void operator()(GError* error) const { if (error) g_error_free(error); }
};

// Owns one reference of a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
// Owns a g_malloc'd string.
using GCharPtr = std::unique_ptr<gchar, GFree>;
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Adopts a reference the caller already owns.
template <typename T>
GObjectPtr<T> adopt(T* object) { return GObjectPtr<T>(object); }
// Takes an extra reference of a borrowed object.
template <typename T>
GObjectPtr<T> retain(T* object) { return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr); }

}  // namespace kudiro
