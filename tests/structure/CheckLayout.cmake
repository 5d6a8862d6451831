# The house layout as a check: every folder under src/ is a library whose includes point only
# down the layers. Run by CTest: cmake -DROOT=<source tree> -P CheckLayout.cmake
#
# Each rule: a folder, "|" and the include prefixes its files may use, split by commas ("player/story/" also allows
# what is inside it); a name without a folder is a header beside the file. System and third-party
# includes (<...>) are not checked.
set(rules
  "src/host|host/"
  "src/host/skeletal|host/core/,host/render/,host/skeletal/"
  "src/resources|host/,resources/"
  "src/player/text|host/,player/text/"
  "src/player/story|host/,resources/,player/story/"
  "src/player/engine|host/,resources/,player/story/,player/text/,player/engine/"
  "src/player/modules|host/,resources/,player/story/,player/engine/,player/text/,player/modules/"
  "src/player/particles|host/,player/particles/"
  "src/player/stage|host/,resources/,player/story/,player/engine/,player/particles/,platform/video/,player/stage/"
  "src/ui|host/,resources/,player/,ui/,download/"
  "src/ui/menu|host/,resources/,player/,ui/,download/"
  "src/ui/minigames|host/,player/,ui/LayerWidgets.h,ui/minigames/"
  "src/server|host/,server/"
  "src/download|host/,resources/,download/"
  "src/platform|host/,resources/,platform/"
  "src/app|host/,resources/,player/,server/,download/,platform/,app/"
  "src/app/controller|host/,resources/,player/,server/,download/,platform/,app/,ui/"
  "src/shell|host/,resources/,player/,server/,download/,platform/,app/,ui/,shell/"
  "apps/player|host/,resources/,player/,platform/,ui/,app/,shell/")

# The app controller sits above the rest of src/app: nothing else under src/ includes it but the
# screen shell, which sits above it.
file(GLOB_RECURSE below "${ROOT}/src/*.h" "${ROOT}/src/*.cpp")
foreach(file ${below})
  if(file MATCHES "/src/app/controller/" OR file MATCHES "/src/shell/")
    continue()
  endif()
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"app/controller/")
  if(includes)
    file(RELATIVE_PATH shown "${ROOT}" "${file}")
    list(APPEND upward "  ${shown} includes the app controller, which sits above it\n")
  endif()
endforeach()

set(failures "")
if(upward)
  string(JOIN "" failures ${upward})
endif()
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  string(REPLACE "," ";" parts "${parts}")
  list(GET parts 0 folder)
  list(SUBLIST parts 1 -1 allowed)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      set(ok FALSE)
      if(NOT target MATCHES "/")
        set(ok TRUE) # a header of the same folder
      endif()
      foreach(prefix ${allowed})
        string(FIND "${target}" "${prefix}" at)
        if(at EQUAL 0)
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND failures "  ${shown} includes \"${target}\" (${folder} may include only ${allowed})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# The story engine's four libraries, each with its own link list; no link only when a target
# happens to exist, since the link lists are the architecture.
foreach(lib story engine modules text)
  set(list "${ROOT}/src/player/${lib}/CMakeLists.txt")
  if(NOT EXISTS "${list}")
    string(APPEND failures "  src/player/${lib} has no CMakeLists.txt\n")
    continue()
  endif()
  file(READ "${list}" text)
  if(NOT text MATCHES "quillora_library\\(quillora_${lib}[ \n]")
    string(APPEND failures "  src/player/${lib} does not build quillora_${lib}\n")
  endif()
endforeach()
file(GLOB_RECURSE lists "${ROOT}/src/*/CMakeLists.txt" "${ROOT}/apps/*/CMakeLists.txt" "${ROOT}/tools/*/CMakeLists.txt")
foreach(list ${lists})
  file(READ "${list}" text)
  if(text MATCHES "if\\(TARGET")
    file(RELATIVE_PATH shown "${ROOT}" "${list}")
    string(APPEND failures "  ${shown} links conditionally (if(TARGET ...))\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The layout is broken:\n${failures}")
endif()
