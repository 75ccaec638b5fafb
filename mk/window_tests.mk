# The window tests keep a window's last picture through the X Composite extension.
PACKAGES += libxcomposite-dev
