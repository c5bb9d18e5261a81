# The instrument's answers: the status block and every reply and block the command set reads.
zant_fuzz(usb_replies ${CMAKE_CURRENT_LIST_DIR}/usb_replies.cpp DEPS zant_instrument)
