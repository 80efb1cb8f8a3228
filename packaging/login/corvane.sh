# shellcheck shell=sh
# /etc/profile.d/corvane.sh: the free-space check, once per login session,
# with the settings of /etc/default/corvane (MODE=off there turns it off).
# Shells started from this one are in the same session: the marker tells them.
if [ -z "${CORVANE_SESSION_CHECKED-}" ] && [ -x /usr/libexec/corvane/corvane-login ]; then
  /usr/libexec/corvane/corvane-login --shell
fi
CORVANE_SESSION_CHECKED=1
export CORVANE_SESSION_CHECKED
