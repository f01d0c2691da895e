// Keeps the support library non-empty while it has no other sources.
namespace nimgl_test_support {
int placeholder = 0;
}
