#include "base/integer.h"

#include <climits>

IMPLEMENT_DYNCREATE(Integer, IObject)

Integer::Integer() : value(0) {}

Integer::~Integer() { Integer::clear(0); }

Integer& Integer::operator=(const Integer& other) {
  copyFrom(&other);
  return *this;
}

Integer* Integer::create(int v) {
  Integer* obj = static_cast<Integer*>(createByRecord(RUNTIME_CLASS(Integer)));
  obj->value = v;
  return obj;
}

int Integer::getValue() const { return value; }

void Integer::setValue(int v) { value = v; }

void Integer::clear(int all) {
  value = 0;
  if (all) IObject::clear(all);
}

int Integer::dataInit() {
  value = 0;
  return IObject::dataInit();
}

int Integer::cmp(const IObject* other) const {
  // The exact class is tested first: it is the common case and spares the walk
  // up the class records.
  if (!other || (other->GetRuntimeClass() != RUNTIME_CLASS(Integer) && !other->isKindOf(RUNTIME_CLASS(Integer))))
    return 1;
  // The difference overflows for far-apart values; clamping keeps its sign.
  const long long d = static_cast<long long>(value) - static_cast<const Integer*>(other)->value;
  if (d > INT_MAX) return INT_MAX;
  if (d < INT_MIN) return INT_MIN;
  return static_cast<int>(d);
}

const IObject* Integer::copyFrom(const IObject* src) {
  if (!IObject::copyFrom(src)) return nullptr;
  value = static_cast<const Integer*>(src)->value;
  return src;
}

const IObject* Integer::deepCopyFrom(const IObject* src) {
  if (!IObject::deepCopyFrom(src)) return nullptr;
  value = static_cast<const Integer*>(src)->value;
  return src;
}

void Integer::printString(CString& out) const { out.Format("%d", value); }
