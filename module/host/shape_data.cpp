#include "module/host/shape_data.h"

namespace norv {

TShapeData ShapeData;

}  // namespace norv
