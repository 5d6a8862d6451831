// Keeps the library non-empty until its first sources land; remove when any other file exists.
namespace Quillora::Resources::Detail {
int placeholder = 0;
}
