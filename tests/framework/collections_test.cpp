// Arrays and lists: growth, insertion and removal in the middle, typed arrays.
#include <gtest/gtest.h>

#include "framework/framework.h"
#include "testdll/shapes.h"

namespace {

// Derives from CObject so that its pointers can be kept in a CObArray. The array stores the
// pointers only; the test creates and deletes the objects.
class CNumber : public CObject {
 public:
  explicit CNumber(int v) : value(v) {}
  int value;
};

}  // namespace

TEST(ArrayTest, GrowthInsertRemove) {
  CPtrArray a;
  // Small integers stand in for pointers and are never dereferenced. Ten thousand adds force the
  // array to grow, and the loop below checks that growing kept each element in its place.
  for (int i = 0; i < 10000; ++i) a.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(i)));
  ASSERT_EQ(10000, a.GetSize());
  EXPECT_EQ(9999, a.GetUpperBound());
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(i, static_cast<int>(reinterpret_cast<INT_PTR>(a[i])));

  // Cuts the array down to 0 1 2 3 4, the start of the contents traced below.
  a.SetSize(5);
  a.InsertAt(2, reinterpret_cast<void*>(100), 3);  // 0 1 100 100 100 2 3 4
  a.RemoveAt(0);                                     // 1 100 100 100 2 3 4
  a.RemoveAt(3, 10);                                 // 1 100 100 (count clipped)
  ASSERT_EQ(3, a.GetSize());
  EXPECT_EQ(reinterpret_cast<void*>(1), a.GetAt(0));
  EXPECT_EQ(reinterpret_cast<void*>(100), a.GetAt(2));
  a.RemoveAt(7);  // past the end: nothing
  EXPECT_EQ(3, a.GetSize());

  // Index 6 in an array of 3 makes the size 7, with nulls in the skipped slots 3 to 5.
  a.SetAtGrow(6, reinterpret_cast<void*>(6));
  EXPECT_EQ(7, a.GetSize());
  EXPECT_EQ(nullptr, a.GetAt(4));
  a.InsertAt(9, reinterpret_cast<void*>(9));  // beyond the end: grows with nulls
  EXPECT_EQ(10, a.GetSize());
  EXPECT_EQ(nullptr, a.GetAt(8));
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}

TEST(ArrayTest, StringArrayKeepsItsStrings) {
  CStringArray names;
  names.Add("beta");
  names.Add(CString("delta"));
  names.InsertAt(0, CString("alpha"));
  names.InsertAt(2, CString("gamma"));
  ASSERT_EQ(4, names.GetSize());
  EXPECT_EQ(CString("alpha"), names[0]);
  EXPECT_EQ(CString("beta"), names[1]);
  EXPECT_EQ(CString("gamma"), names[2]);
  EXPECT_EQ(CString("delta"), names[3]);
  names.RemoveAt(1);
  EXPECT_EQ(CString("gamma"), names[1]);
  names.ElementAt(0) += "!";
  EXPECT_EQ(CString("alpha!"), names.GetAt(0));
  // The argument refers into the array's own storage, which growing may move, so the string has to
  // be copied before the old storage goes. The loop repeats this often enough to meet a
  // reallocation.
  names.Add(names[0]);  // an element of its own, across a reallocation
  for (int i = 0; i < 100; ++i) names.Add(names[names.GetUpperBound()]);
  EXPECT_EQ(CString("alpha!"), names[names.GetUpperBound()]);

  CStringArray copy;
  copy.Copy(names);
  EXPECT_EQ(names.GetSize(), copy.GetSize());
  // Appending an array to itself must use the size it had at the start: N elements become 2N.
  copy.Append(copy);
  EXPECT_EQ(2 * names.GetSize(), copy.GetSize());
  // Inserts the whole of names at index 1. Its first string, alpha!, lands at 1 and its second,
  // gamma, at 2.
  copy.InsertAt(1, &names);
  EXPECT_EQ(3 * names.GetSize(), copy.GetSize());
  EXPECT_EQ(CString("gamma"), copy[2]);
  copy.SetSize(1);
  EXPECT_EQ(CString("alpha!"), copy[0]);
}

TEST(ArrayTest, TypedArrayOfObjects) {
  CTypedPtrArray<CObArray, CNumber*> numbers;
  for (int i = 0; i < 5; ++i) numbers.Add(new CNumber(i));
  numbers.InsertAt(2, new CNumber(42));
  ASSERT_EQ(6, numbers.GetSize());
  CNumber* n = numbers.GetAt(2);
  EXPECT_EQ(42, n->value);
  EXPECT_EQ(42, numbers[2]->value);
  numbers.ElementAt(0)->value = -1;
  EXPECT_EQ(-1, numbers[0]->value);
  // RemoveAt drops the pointer without deleting the object, so the object is deleted first, while
  // the array still leads to it. The values left are -1 1 2 3 4.
  delete numbers[2];
  numbers.RemoveAt(2);
  EXPECT_EQ(2, numbers[2]->value);
  CObArray& plain = numbers;
  EXPECT_EQ(5, plain.GetSize());

  CTypedPtrArray<CObArray, CNumber*> other;
  // Copies the pointers, not the objects. After the delete loop below, those in other no longer
  // point to live objects and must not be followed.
  other.Append(numbers);
  EXPECT_EQ(numbers[4], other[4]);
  for (int i = 0; i < numbers.GetSize(); ++i) delete numbers[i];
  numbers.RemoveAll();

  CTypedPtrArray<CObArray, CShape*> shapes;
  // The square is created through its runtime class and reached as a CShape, so Corners() has to
  // dispatch to the derived class.
  shapes.Add(static_cast<CShape*>(RUNTIME_CLASS(CSquare)->CreateObject()));
  EXPECT_EQ(4, shapes[0]->Corners());
  delete shapes[0];
}

TEST(ListTest, HeadTailPositionsFindRemove) {
  int v[5] = {0, 1, 2, 3, 4};
  CPtrList list;
  list.AddTail(&v[1]);
  list.AddTail(&v[3]);
  list.AddHead(&v[0]);
  // A position stays valid while neighbours are inserted on either side of it, and is used until
  // its own element is removed.
  POSITION at3 = list.Find(&v[3]);
  list.InsertBefore(at3, &v[2]);
  list.InsertAfter(at3, &v[4]);
  ASSERT_EQ(5, list.GetCount());

  int expected = 0;
  // GetNext returns the element at p and moves p on; p becomes null after the last one. Going
  // back, expected is lowered before the comparison, from 5 to 4 and so down to 0.
  for (POSITION p = list.GetHeadPosition(); p;) EXPECT_EQ(expected++, *static_cast<int*>(list.GetNext(p)));
  EXPECT_EQ(5, expected);
  for (POSITION p = list.GetTailPosition(); p;) EXPECT_EQ(--expected, *static_cast<int*>(list.GetPrev(p)));

  // The search begins after the given position, so the head itself is not found.
  EXPECT_EQ(nullptr, list.Find(&v[0], list.GetHeadPosition()));
  EXPECT_EQ(list.FindIndex(3), at3);
  EXPECT_EQ(nullptr, list.FindIndex(5));
  // at3 must not be used from here on. The list is now 0 1 2 4, and taking off both ends leaves 1
  // and 2.
  list.RemoveAt(at3);
  EXPECT_EQ(&v[0], list.RemoveHead());
  EXPECT_EQ(&v[4], list.RemoveTail());
  EXPECT_EQ(&v[1], list.GetHead());
  EXPECT_EQ(&v[2], list.GetTail());
  EXPECT_EQ(nullptr, list.Find(&v[3]));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(nullptr, list.GetHeadPosition());

  CTypedPtrList<CPtrList, int*> typed;
  typed.AddTail(&v[2]);
  EXPECT_EQ(2, *typed.GetHead());
}

TEST(GeometryTest, RectPointSize) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(100, r.Width());
  EXPECT_EQ(50, r.Height());
  EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
  // The left and top edges belong to the rectangle, the right and bottom ones do not.
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));
  r.OffsetRect(-10, -20);
  EXPECT_EQ(CRect(0, 0, 100, 50), r);
  r.DeflateRect(1, 2);
  EXPECT_EQ(CRect(1, 2, 99, 48), r);
  CRect i;
  // Without overlap the result is false and the target is set to an empty rectangle.
  EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 5, 5), CRect(6, 6, 9, 9)));
  EXPECT_TRUE(i.IsRectEmpty());
  CRect n(5, 5, 0, 0);
  n.NormalizeRect();
  EXPECT_EQ(CRect(0, 0, 5, 5), n);
  EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
  // Each 16-bit half is read as signed, so 0xFFFF becomes -1 and not 65535.
  EXPECT_EQ(CPoint(-1, 2), CPoint(MAKELPARAM(0xFFFF, 2)));
}
