	/* No brace is here yet; the expected text opens one straight after main() and puts b; a tab
	   deeper. */
	main()
