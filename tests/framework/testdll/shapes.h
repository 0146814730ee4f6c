// Test extension DLL: a small class hierarchy and a string table.
#pragma once
#include "framework/framework.h"
#include "shapes_ids.h"

#ifdef SHAPES_BUILD
#define SHAPES_API __declspec(dllexport)
#else
#define SHAPES_API __declspec(dllimport)
#endif


class SHAPES_API CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
 public:
  virtual int Corners() const = 0;
};

class SHAPES_API CSquare : public CShape {
  DECLARE_DYNCREATE(CSquare)
 public:
  int Corners() const override { return 4; }
};
