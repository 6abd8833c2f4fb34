/*
 * Defines the shared store and frees its shapes.
 */
#include "module/host/shape_data.h"

namespace norv {

TShapeData ShapeData;

void ReleaseShapes(TShapeData& store) {
  store.count = 0;
  // The swap also gives up the capacity, which clear() would keep.
  std::vector<TOneShapeData>().swap(store.Shape);
}

}  // namespace norv
