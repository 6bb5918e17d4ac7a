	main(){
		b;
	}
{{

	c
